/*
 * Attaches a listener that prints the whole document as JSON, then renames it, giving "Draft" at
 * revision 1, and finally loads "Final" at revision 9 over it.
 */
#include <iostream>

#include "document.h"

int main()
{
    Document document;
    document.AddListener([](Document& d, const char* member) { std::cout << member << " -> " << d.to_json() << '\n'; });
    Rename(document, "Draft");
    std::string error;
    Document::from_json("{\"title\":\"Final\",\"revision\":9}", document, error);
    std::cout << document << '\n';
}
