// A static_assert over sizeof with spaced angle brackets and a trailing name, then a plain
// declaration.
static_assert(sizeof(A <B> c));
int d;
