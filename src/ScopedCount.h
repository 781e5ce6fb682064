// Counts one level of a nested computation (the depth of instance making or
// of constant evaluation) for as long as it lives.
#ifndef KESTRUM_SCOPEDCOUNT_H
#define KESTRUM_SCOPEDCOUNT_H

namespace Kestrum {

class ScopedCount {
public:
    explicit ScopedCount(int& count) : count_(count) { ++count_; }
    ~ScopedCount() { --count_; }

private:
    ScopedCount(const ScopedCount&);
    ScopedCount& operator=(const ScopedCount&);

    int& count_;
};

}

#endif
