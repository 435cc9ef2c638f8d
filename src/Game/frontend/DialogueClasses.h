#pragma once

class CServiceMakers;

// Gives every level a dialogue manager of its own (its IDialogueManager
// service).
void RegisterDialogueServices(CServiceMakers& makers);
