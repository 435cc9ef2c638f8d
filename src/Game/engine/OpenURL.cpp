/*
 * Lets an address through to LaunchWebBrowser, whose result it returns, only when its first seven
 * characters match exactly; a shorter text fails too.
 */
#include "engine/OpenURL.h"

#include "engine/Log.h"
#include "platform/WebBrowser.h"

bool OpenURL(const std::string& address)
{
    static const std::string kPlainHttp = "http://";
    if (address.compare(0, kPlainHttp.size(), kPlainHttp) != 0)
    {
        CLog::GetInstance().Printf("OpenURL: not opening %s (only http:// addresses are opened)",
                                   address.c_str());
        return false;
    }
    return LaunchWebBrowser(address);
}
