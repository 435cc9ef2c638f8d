/*
 * Passes each bus notification to the script's delegate, turning the optional position pointer
 * into a plain value on the way.
 */
#include "world/script/LuaEventSubscriber.h"

#include "engine/Vect2f.h"
#include "script/LuaNotificationDelegate.h"

void CLuaEventSubscriber::OnNotification(NotificationType type, const std::string& text,
                                         const vect2f* position, const std::string& text2)
{
    m_delegate.OnNotification(type, text, position ? *position : vect2f(0.0f, 0.0f), text2);
}
