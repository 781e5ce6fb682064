// Runs code on a thread with a small stack, to catch recursion once per list element.
// A test fails (the process crashes) when that code recurses once per list
// element instead of walking the list in a loop.
#ifndef KESTRUM_TESTS_SMALLSTACK_H
#define KESTRUM_TESTS_SMALLSTACK_H

#include <pthread.h>

#include <functional>

namespace TestKit {

// Runs body on a new thread whose stack holds stack_bytes, and waits for it.
// Returns false when the thread could not be started.
inline bool RunWithSmallStack(const std::function<void()>& body, size_t stack_bytes = 256 * 1024)
{
    struct Start {
        static void* Run(void* arg)
        {
            (*static_cast<const std::function<void()>*>(arg))();
            return nullptr;
        }
    };
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    pthread_attr_setstacksize(&attr, stack_bytes);
    pthread_t thread;
    int started = pthread_create(&thread, &attr, &Start::Run,
                                 const_cast<void*>(static_cast<const void*>(&body)));
    pthread_attr_destroy(&attr);
    if (started != 0)
        return false;
    pthread_join(thread, nullptr);
    return true;
}

}  // namespace TestKit

#endif
