// Message to a node by name: runs a registered one-string method on the components of the node
// with that name. The host answers the game this way.
#pragma once

#include <string_view>

namespace pv {

class Scene;

// Finds the node by name (an active one first, else an inactive one) and runs methodName(value)
// on each of its components whose registered type has that method taking a string. Returns
// how many ran it; a missing node or method runs nothing and logs one line.
int sendMessage(Scene& scene, std::string_view nodeName, std::string_view methodName, std::string_view value);

} // namespace pv
