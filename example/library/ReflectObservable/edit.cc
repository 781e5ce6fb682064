/*
 * Sets the title first and then counts the revision, which rises even when the new title equals
 * the old one.
 */
#include "document.h"

void Rename(Document& document, const std::string& title)
{
    document.title = title;
    ++document.revision;
}
