/*
 * Assigns every member, since Item and Size declare no initial values for their ints.
 */
#include "item.h"

Item MakeItem(const std::string& name, int width, int height, int count)
{
    Item item;
    item.name = name;
    item.size.width = width;
    item.size.height = height;
    item.count = count;
    return item;
}
