#pragma once

// While one of these lives, OpenAL refuses every buffer upload of this test
// program (alBufferData sets AL_INVALID_VALUE and stores nothing), as a
// driver out of memory does; otherwise uploads go through untouched. The
// program's own alBufferData stands in front of the library's, which it
// calls for everything it does not refuse.
class CRefusingOpenAL
{
public:
    CRefusingOpenAL();
    ~CRefusingOpenAL();
    CRefusingOpenAL(const CRefusingOpenAL&) = delete;
    CRefusingOpenAL& operator=(const CRefusingOpenAL&) = delete;

    // How many uploads were refused so far.
    static int GetRefusals();
};
