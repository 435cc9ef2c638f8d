#pragma once

#include <functional>

class CTextMesh;

// Who wants to know where every text lands (the screen-size tests): called on
// each CTextMesh draw, on the main thread, with the colour and the model-view
// and projection matrices (column-major, as GL gives them) the text is drawn
// with. Empty by default; setting one replaces the last, an empty one ends
// the watch. Kept out of TextMesh.h so that the many files drawing text never
// see it.
using TextDrawObserver = std::function<void(const CTextMesh& mesh, const float colour[4],
                                            const float modelView[16], const float projection[16])>;
void SetTextDrawObserver(TextDrawObserver observer);
