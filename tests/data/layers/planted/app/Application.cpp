#include "app/Application.h"
#include "frontend/Screen.h"
#include "mission/Rules.h"
#include "platform/Hook.h"
