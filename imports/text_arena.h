#pragma once

#include <QStringView>
#include <memory>
#include <vector>

namespace imports {

// Short texts copied side by side into blocks that never move, so that a view of a kept
// text stays valid as long as the arena, and many small texts take few allocations and
// lie close together in memory.
class TextArena {
public:
    // A copy of text, valid while the arena lives (also after a move).
    QStringView keep(QStringView text);

private:
    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    char16_t* free_ = nullptr;  // where the last block's room begins
    qsizetype roomInLastBlock_ = 0;
};

}  // namespace imports
