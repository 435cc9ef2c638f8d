/*
 * Reads a stream piece by piece into a string, giving up once the total would pass the limit.
 */
#include "platform/BoundedFileRead.h"

BoundedReadResult ReadBoundedFile(FILE* file, size_t limit, std::string& text)
{
    text.clear();
    if (!file)
        return BOUNDED_READ_UNOPENED;
    char buffer[4096];
    size_t count = 0;
    BoundedReadResult result = BOUNDED_READ_OK;
    while ((count = fread(buffer, 1, sizeof buffer, file)) > 0)
    {
        // The text never exceeds limit, so the subtraction cannot wrap: with limit 5000 and 4096
        // bytes held, 904 more fit.
        if (count > limit - text.size())
        {
            result = BOUNDED_READ_TOO_LONG;
            break;
        }
        text.append(buffer, count);
    }
    if (result == BOUNDED_READ_OK && ferror(file) != 0)
        result = BOUNDED_READ_FAILED;
    fclose(file);
    if (result != BOUNDED_READ_OK)
        std::string().swap(text);
    return result;
}
