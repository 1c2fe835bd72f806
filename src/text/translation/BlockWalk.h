// The walk of a vector form over its blocks. Included by each form's own file, so that it is
// compiled for that form's instruction set: everything here has internal linkage.
#pragma once

#include <cstddef>
#include <cstring>

namespace bytetranslation {
namespace {

// Block(source, destination) translates Block::SIZE bytes; source and destination are the same
// or apart. A last, partial block overlaps the one before it: it is translated from the original
// bytes first and stored last, over bytes that already hold the same result. A text shorter
// than a block goes to shorter(bytes, length).
template <typename Block, typename Shorter>
inline void translateInBlocks(const Block& block, char* bytes, std::size_t length, const Shorter& shorter)
{
    constexpr std::size_t SIZE = Block::SIZE;
    if (length < SIZE) {
        shorter(bytes, length);
        return;
    }
    char last[SIZE];
    block(bytes + length - SIZE, last);
    for (std::size_t at = 0; at + SIZE < length; at += SIZE)
        block(bytes + at, bytes + at);
    std::memcpy(bytes + length - SIZE, last, SIZE);
}

}  // namespace
}  // namespace bytetranslation
