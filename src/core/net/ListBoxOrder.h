#pragma once

#include <string>
#include <vector>

// Puts texts in the order a sorted list box or combo box shows them: alphabetically with
// case ignored, so "eth1" stands between "ETH0" and "wlan0"; texts equal but for case keep
// the order they were given in.
void SortAsListBox(std::vector<std::string>& texts);
