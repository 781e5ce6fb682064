// The document; its metaclass declaration chooses ReflectObservable.
#ifndef DOCUMENT_H
#define DOCUMENT_H

#include <sstream>
#include <string>

metaclass ReflectObservable Document;
class Document {
public:
    std::string title;
    int revision = 0;
};

// Renames the document, counting the revision.
void Rename(Document& document, const std::string& title);

#endif
