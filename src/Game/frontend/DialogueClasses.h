#pragma once

class CEntityFactory;

// Gives every level a dialogue manager of its own (its IDialogueManager
// service).
void RegisterDialogueClasses(CEntityFactory& factory);
