// Erasing one object from a list, the others kept in their order.

#pragma once

#include <algorithm>
#include <vector>

// Erases that very object, keeping the order of the others.
template<typename T>
bool eraseFirst(std::vector<T>& list, const T& value)
{
    const auto it = std::ranges::find(list, value);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}
