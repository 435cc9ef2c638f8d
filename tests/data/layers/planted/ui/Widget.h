#pragma once
// A comment may name CGameWorld, and so may a string; a class nested in a
// higher folder's class (CGameWorld::Style) claims no name for its folder.
const char* kOwner = "CGameWorld";
/* Nor does a block comment: CGameWorld,
   glFinish() or SDL_Delay(1). */
enum Style
{
    STYLE_PLAIN
};
