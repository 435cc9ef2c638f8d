#include "engine/Log.h"

// Stand-in entry until the application object exists: it reports that the game
// cannot start yet and exits cleanly.
int main()
{
    CLog::GetInstance().SetFile(stdout);
    CLog::GetInstance().Write("Krelvane: the application is not built yet");
    return 0;
}
