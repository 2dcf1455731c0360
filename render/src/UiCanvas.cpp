#include "UiCanvas.h"

namespace render {

void buildCanvases(engine::World&, UiContext&, UiBatch&, UiBatch&) {}

}  // namespace render
