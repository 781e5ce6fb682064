// A program whose class Counter is traced by the plug-in CallTracer: every
// call of a member function of Counter is announced before it runs.
#include <cstdio>

metaclass CallTracer Counter;

class Counter {
public:
    Counter() : count_(0) { }
    void Add(int n) { count_ += n; }
    void Twice(int n) { Add(n); Add(n); }
    int Count() const { return count_; }

private:
    int count_;
};

int main()
{
    Counter c;
    c.Add(1);
    c.Twice(2);
    std::printf("count %d\n", c.Count());
    return 0;
}
