#pragma once
// The ground detail: a square tile, painted once when the renderer starts,
// that the floor shader lays over a floor's vertex colours in world space.
// RGB is a colour multiplier stored halved (128 leaves the colour as it is):
// soil specks, grass tufts and fallen leaves on a faintly mottled base.
// Alpha is a soft noise of a few blobs across the tile, which the shader
// reads at a much larger scale to lay patches of soil and lusher grass.
// The tile wraps: its edges meet without a seam.

#include <cstdint>
#include <vector>

namespace render {

// size * size RGBA texels, rows from the top; the same every run.
std::vector<std::uint8_t> paintGroundDetail(int size);

}  // namespace render
