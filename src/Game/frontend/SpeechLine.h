#pragma once

#include <string>

class TiXmlElement;

// One spoken line of a speech page: who says it (may be empty) and what.
class SpeechLine
{
public:
    SpeechLine() = default;
    SpeechLine(std::string speaker, std::string text) : m_speaker(std::move(speaker)), m_text(std::move(text))
    {
    }

    // A "Speech" element: the speaker from its "name" attribute when it has
    // one (else the speaker stays), the line from its text (none: an empty line).
    void Load(const TiXmlElement& element);

    // "speaker:\ntext", or the text alone without a speaker.
    std::string GetDrawnText() const;
    // In white, "SystemFont", first baseline at the current origin, lines
    // running down and wrapping at wrapWidth. Returns the height drawn.
    int Draw(int wrapWidth) const;

    const std::string& GetSpeaker() const { return m_speaker; }
    const std::string& GetText() const { return m_text; }

private:
    std::string m_speaker;
    std::string m_text;
};
