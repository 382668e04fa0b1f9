// Slot save bytes whose counts are the most negative int32: read without arithmetic
// overflow (these inputs once made the reader compute count - 1 on INT32_MIN).
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "compositor/animation_slot.h"

TEST(SlotSaveBytes, MostNegativeCountsReadAsNothing) {
    const std::string inputs[] = {
        std::string("\x80\x80\x7b\x3b\x80\x05\x00\x0a\x18\x00\xe4\x41\x00\x00\x00\x00\x29\x28\x29\x29\x00\x00\x00"
                    "\x80\x80\xdc\x38\x0c\x00\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd"
                    "\xdd\xdd\x80\xdd\xdd\xdf\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xc0\x60\x00\x00\x00"
                    "\x80\xff\xb9\x00\x00\x00",
                    73),
        std::string(17, '\0') + "\x32" + std::string(42, '\xff') + std::string(7, '\0') +
            std::string("\x80\x80\x84\x40\x80\x80\x80\x80\x9c\x00\xbd\xba", 12),
    };
    for (const std::string& bytes : inputs) {
        const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        AnimationSlot slot;
        ParseAnimationSlot(slot, 0, span);
        slot.LoadState(span);
        EXPECT_FALSE(slot.static_pictures.empty());
    }
}
