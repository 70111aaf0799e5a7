// FriendChatTools: static helpers of the chat panels. For now the one that clears an interface
// object of its children, which the paged scroll view uses for its indicators. Main thread only.
#pragma once

namespace engine {
class Transform;
}

namespace qv {

class FriendChatTools {
public:
    // Destroys every direct child of `parent` at the end of the frame (they still count as
    // children until then). A null parent does nothing.
    static void DeleteAllChilds(engine::Transform* parent);
};

}  // namespace qv
