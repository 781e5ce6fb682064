// A parenthesised width after a colon, on a declaration outside any class.
int a:(1);
