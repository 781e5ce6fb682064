/*
 * Uses Item as a plain value: sorted, hashed, compared and swapped. Sorting puts the bag first,
 * then the 2x2 box, then the 2x3 box.
 */
#include <algorithm>
#include <iostream>
#include <unordered_set>
#include <vector>

#include "item.h"

int main()
{
    std::vector<Item> items = {MakeItem("box", 2, 3, 1), MakeItem("bag", 1, 1, 4), MakeItem("box", 2, 2, 5)};
    std::sort(items.begin(), items.end());  // by name, then size, then count
    for (const Item& item : items)
        std::cout << item.name << ' ' << item.size.width << 'x' << item.size.height << " *" << item.count << '\n';
    std::unordered_set<Item> distinct(items.begin(), items.end());
    // Equal to the bag already in the set, so the size stays at 3.
    distinct.insert(MakeItem("bag", 1, 1, 4));
    std::cout << distinct.size() << " distinct\n";
    // Called without std::, so lookup finds a swap declared beside Item. It brings the 2x3 box
    // from the last place to the first, which the next line checks.
    swap(items[0], items[2]);
    std::cout << (items[0] == MakeItem("box", 2, 3, 1) ? "swapped" : "not swapped") << '\n';
}
