/*
 * A line marker, then one function that runs through loops, switch, exception handlers, array new
 * and delete, and the comma operator.
 */
# 1 "seed.cc"
int f(int x) {
    for (int i = 0; i < x; ++i) { if (i % 2) continue; else break; }
    switch (x) { case 1: return 2; default: ; }
    try { throw x; } catch (int e) { x = e; } catch (...) { }
    int* p = new int[x][3];
    delete [] p;
    do x -= 1; while (x > 0 && !(x & 1));
    return x ? (x, 1) : -x;
}
