#pragma once

#include <memory>

class CRandomGenerator;

// A shower of sparks with its own generator beside the game's.
class CSparkShower
{
public:
    CSparkShower();
    void Shower();

private:
    std::unique_ptr<CRandomGenerator> m_own;
};
