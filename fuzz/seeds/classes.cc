// Class syntax in one sample: a template with a dependent base, special members, an operator, a
// bit-field and a variadic function pointer typedef.
template <class T> class Box : public Base<T> {
public:
    Box(int n) : n_(n) {}
    virtual ~Box() {}
    T& operator[](int i) { return data[i]; }
    static const int k = sizeof(T) * 2;
private:
    int n_ : 3;
    T data[10];
};
namespace N { using namespace std; typedef int (*F)(char, ...); }
