// Two bit-fields in one declaration with parenthesised widths, a literal and a name.
struct S { int a:(1), b:(x); };
