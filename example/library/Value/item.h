// The classes of the inventory; their metaclass declarations choose Value.
#ifndef ITEM_H
#define ITEM_H

#include <functional>
#include <string>

metaclass Value Size;
class Size {
public:
    int width;
    int height;
};

metaclass Value Item;
class Item {
public:
    std::string name;
    Size size;
    int count;
};

Item MakeItem(const std::string& name, int width, int height, int count);

#endif
