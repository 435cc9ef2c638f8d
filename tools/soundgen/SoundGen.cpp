// Synthesises one of our sounds from a text recipe and writes it as Ogg Vorbis.
//
//   krelvane_soundgen <recipe.txt> <out.ogg>
//
// A recipe is a list of lines; '#' starts a comment. Header lines set the
// output: "rate 22050", "channels 1|2", "length SECONDS", "quality -0.1..1".
// Every other line adds a layer, written as key=value words after its kind:
//
//   tone wave=sine start=0 dur=0.1 freq=880 to=440 amp=0.5 attack=0.002
//        release=0.05 pan=0 lowpass=1 vibrato=0 vibratorate=6 seed=1
//   seq  wave=square start=0 step=0.25 dur=0.2 amp=0.2 notes=A3,C4,-,E4 ...
//
// Waves: sine, square, saw, triangle, noise. A tone sweeps its pitch
// exponentially from freq to `to`; a seq plays one tone per note name (C4,
// F#3, Bb2; "-" rests) every `step` seconds, with the other keys as for tone.
// lowpass is a one-pole coefficient (1 = open). The mix is clipped to [-1, 1].
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Output settings shared by the whole recipe. Synthesise fills them from the header lines, and a
// default stands wherever the recipe leaves its line out. Render and Encode both read rate and
// channels, so the mix has to be rendered and encoded with the same Recipe.
struct Recipe
{
    int rate = 22050;
    int channels = 1;
    double length = 0.5;
    float quality = 0.3f;
};

// One sound to be added to the mix, with times in seconds and pitches in hertz. ReadLayer
// overwrites the defaults key by key; for a seq the result serves as the template from which each
// note is copied.
struct Layer
{
    std::string wave = "sine";
    double start = 0.0;
    double dur = 0.1;
    double freq = 440.0;
    // Zero or below means no sweep: Render then holds the pitch at freq.
    double to = -1.0;
    double amp = 0.5;
    double attack = 0.002;
    double release = 0.02;
    double pan = 0.0;
    double lowpass = 1.0;
    double vibrato = 0.0;
    double vibratoRate = 6.0;
    unsigned seed = 1;
};

// Always returns false, so a caller can report an error and give up in one return statement.
// Nested failures print one line each: a bad key is named by ReadLayer first, then Synthesise adds
// the path and the layer's text.
bool Fail(const std::string& text)
{
    fprintf(stderr, "soundgen: %s\n", text.c_str());
    return false;
}

// Note names to hertz: A4 = 440, equal temperament.
bool NoteFrequency(const std::string& name, double& hertz)
{
    static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.empty() || name[0] < 'A' || name[0] > 'G')
        return false;
    // An accidental may push this outside 0 to 11, which needs no wrapping: Cb4 gives -1, thus -10
    // from A4, the same pitch as B3.
    int semitone = kSemitones[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#')
    {
        ++semitone;
        ++i;
    }
    else if (i < name.size() && name[i] == 'b')
    {
        --semitone;
        ++i;
    }
    // A name without an octave, such as "C" or "Bb", is refused.
    if (i >= name.size())
        return false;
    const int octave = atoi(name.c_str() + i);
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    hertz = 440.0 * std::pow(2.0, fromA4 / 12.0);
    return true;
}

// Returns one sample of the wave, from -1 to 1. The phase counts whole cycles, so only its
// fraction matters. The noise state is advanced only when no other wave name matches, and the
// caller must keep it between samples.
double Oscillator(const std::string& wave, double phase, unsigned& noise)
{
    const double p = phase - std::floor(phase);
    if (wave == "sine")
        return std::sin(2.0 * kPi * p);
    if (wave == "square")
        return p < 0.5 ? 1.0 : -1.0;
    if (wave == "saw")
        return 2.0 * p - 1.0;
    // Rises from -1 at p = 0 to 1 at p = 0.5 and falls back, being 0 at p = 0.75; both halves meet
    // at 1, so there is no jump.
    if (wave == "triangle")
        return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    // noise: a small deterministic generator, so a build makes the same bytes.
    noise = noise * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 0 to 16777215, which the division and subtraction map to -1
    // up to just below 1.
    return static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
}

// Adds one layer onto whatever the mix already holds, so layers may overlap. Phase, filter and
// noise state are local, so each call starts afresh. Samples past the end of the mix are dropped,
// as the recipe's length is fixed beforehand.
void Render(const Layer& layer, const Recipe& recipe, std::vector<double>& mix)
{
    const double to = layer.to > 0.0 ? layer.to : layer.freq;
    const size_t first = static_cast<size_t>(layer.start * recipe.rate);
    const size_t count = static_cast<size_t>(layer.dur * recipe.rate);
    // The mix is interleaved, so a frame is one sample per channel.
    const size_t frames = mix.size() / recipe.channels;
    double phase = 0.0;
    double filtered = 0.0;
    unsigned noise = layer.seed * 2654435761u + 12345u;
    for (size_t n = 0; n < count && first + n < frames; ++n)
    {
        const double t = static_cast<double>(n) / recipe.rate;
        const double progress = layer.dur > 0.0 ? t / layer.dur : 0.0;
        // Equal times give equal pitch ratios: from 880 to 440 the halfway point is about 622 Hz,
        // not 660. This divides by freq, which must therefore be above zero; ReadLayer and
        // NoteFrequency see to that.
        double hertz = layer.freq * std::pow(to / layer.freq, progress);
        if (layer.vibrato > 0.0)
            hertz *= 1.0 + layer.vibrato * std::sin(2.0 * kPi * layer.vibratoRate * t);
        // The phase is summed step by step rather than computed as t times hertz, so a changing
        // pitch bends the wave without breaking it.
        phase += hertz / recipe.rate;

        double envelope = 1.0;
        if (layer.attack > 0.0 && t < layer.attack)
            envelope = t / layer.attack;
        const double untilEnd = layer.dur - t;
        // Taking the smaller value lets attack and release overlap in a short layer. With dur 0.1
        // and release 0.02, the level at t = 0.09 is 0.01 / 0.02 = 0.5.
        if (layer.release > 0.0 && untilEnd < layer.release)
            envelope = std::min(envelope, untilEnd / layer.release);

        const double raw = Oscillator(layer.wave, phase, noise);
        // Moves the output a fraction of the way to the new sample: at 0.25, a steady input of 1
        // gives 0.25, then 0.4375. The envelope is applied afterwards, so the filter does not
        // smear the fades.
        filtered += layer.lowpass * (raw - filtered);
        const double value = filtered * envelope * layer.amp;
        if (recipe.channels == 1)
        {
            mix[first + n] += value;
        }
        else
        {
            // Panning only turns down the far side: pan 0.5 gives left 0.5 and right 1, and pan 0
            // leaves both at full level.
            mix[2 * (first + n)] += value * std::min(1.0, 1.0 - layer.pan);
            mix[2 * (first + n) + 1] += value * std::min(1.0, 1.0 + layer.pan);
        }
    }
}

// Parses the words after the layer's kind. Keys not given keep the values the caller passed in,
// and a repeated key takes its last value, except notes, which accumulate. A tone accepts step and
// notes as well, but Synthesise does not use them there.
bool ReadLayer(std::istringstream& words, Layer& layer, std::vector<std::string>& notes, double& step)
{
    std::string word;
    while (words >> word)
    {
        const size_t eq = word.find('=');
        if (eq == std::string::npos)
            return Fail("expected key=value, got " + word);
        const std::string key = word.substr(0, eq);
        const std::string value = word.substr(eq + 1);
        const double number = atof(value.c_str());
        if (key == "wave")
            layer.wave = value;
        else if (key == "start")
            layer.start = number;
        else if (key == "dur")
            layer.dur = number;
        else if (key == "freq")
            layer.freq = number;
        else if (key == "to")
            layer.to = number;
        else if (key == "amp")
            layer.amp = number;
        else if (key == "attack")
            layer.attack = number;
        else if (key == "release")
            layer.release = number;
        else if (key == "pan")
            layer.pan = number;
        else if (key == "lowpass")
            layer.lowpass = number;
        else if (key == "vibrato")
            layer.vibrato = number;
        else if (key == "vibratorate")
            layer.vibratoRate = number;
        else if (key == "seed")
            layer.seed = static_cast<unsigned>(atoi(value.c_str()));
        else if (key == "step")
            step = number;
        else if (key == "notes")
        {
            std::istringstream list(value);
            std::string note;
            while (std::getline(list, note, ','))
                notes.push_back(note);
        }
        else
            return Fail("unknown key " + key);
    }
    // Render divides by freq and raises the ratio to a power, so zero or a negative value is
    // replaced.
    if (layer.freq <= 0.0)
        layer.freq = 1.0;
    return true;
}

bool Synthesise(const std::string& path, Recipe& recipe, std::vector<double>& mix)
{
    std::ifstream in(path);
    if (!in)
        return Fail("cannot read " + path);
    // Layers are kept as text until the whole file is read, because rate, channels and length may
    // follow them and the size of the mix depends on all three.
    std::vector<std::pair<std::string, std::string>> layers;
    std::string line;
    while (std::getline(in, line))
    {
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind))
            continue;
        std::string rest;
        std::getline(words, rest);
        if (kind == "rate")
            recipe.rate = atoi(rest.c_str());
        else if (kind == "channels")
            recipe.channels = atoi(rest.c_str()) == 2 ? 2 : 1;
        else if (kind == "length")
            recipe.length = atof(rest.c_str());
        else if (kind == "quality")
            recipe.quality = static_cast<float>(atof(rest.c_str()));
        else if (kind == "tone" || kind == "seq")
            layers.emplace_back(kind, rest);
        else
            return Fail(path + ": unknown line kind " + kind);
    }
    if (recipe.rate < 8000 || recipe.length <= 0.0)
        return Fail(path + ": bad rate or length");

    // Frames are truncated before multiplying by the channels, so the size is always a whole
    // number of frames: 0.5 s at 22050 gives 11025, or 22050 values in stereo.
    mix.assign(static_cast<size_t>(recipe.length * recipe.rate) * recipe.channels, 0.0);
    for (const auto& entry : layers)
    {
        Layer layer;
        std::vector<std::string> notes;
        double step = 0.25;
        std::istringstream words(entry.second);
        if (!ReadLayer(words, layer, notes, step))
            return Fail(path + ": " + entry.second);
        if (entry.first == "tone")
        {
            Render(layer, recipe, mix);
            continue;
        }
        const double start = layer.start;
        // A rest still uses up its index and so its time: with start 1 and step 0.25, the third
        // entry begins at 1.5 whatever the second is. A dur longer than step makes neighbouring
        // notes overlap.
        for (size_t i = 0; i < notes.size(); ++i)
        {
            if (notes[i] == "-")
                continue;
            Layer note = layer;
            note.start = start + step * static_cast<double>(i);
            // Each note holds its own pitch; a `to` given on the seq line is dropped, as is its
            // freq.
            note.to = -1.0;
            if (!NoteFrequency(notes[i], note.freq))
                return Fail(path + ": bad note " + notes[i]);
            // Gives every note of a noise seq its own starting state, so they do not repeat the
            // same samples.
            note.seed = layer.seed + static_cast<unsigned>(i);
            Render(note, recipe, mix);
        }
    }
    return true;
}

// Feeds the mix through libvorbis and wraps the packets in Ogg pages. The mix must be interleaved
// with the recipe's channel count.
bool Encode(const std::string& path, const Recipe& recipe, const std::vector<double>& mix)
{
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return Fail("cannot write " + path);

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, recipe.channels, recipe.rate, recipe.quality) != 0)
    {
        vorbis_info_clear(&info);
        fclose(out);
        return Fail("the encoder refused the rate or channel count");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "krelvane_soundgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The file holds a single stream, so a constant serial number is enough and keeps the output
    // repeatable.
    ogg_stream_init(&stream, 0x4b52);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces out the three header packets even if their page is not full, so that audio
    // begins on a new page as Vorbis requires.
    while (ogg_stream_flush(&stream, &page) != 0)
    {
        fwrite(page.header, 1, page.header_len, out);
        fwrite(page.body, 1, page.body_len, out);
    }

    const size_t frames = mix.size() / recipe.channels;
    const size_t kBlock = 1024;
    size_t written = 0;
    bool ended = false;
    while (!ended)
    {
        const size_t count = std::min(kBlock, frames - written);
        if (count == 0)
        {
            // Writing zero samples tells the encoder that the input is over. For 11025 frames the
            // loop passes ten blocks of 1024, one of 785, then this; the page marked as the
            // stream's last ends the loop.
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t n = 0; n < count; ++n)
                for (int c = 0; c < recipe.channels; ++c)
                {
                    const double v = mix[(written + n) * recipe.channels + c];
                    // Clipping waits until here because the summed layers may exceed 1 while
                    // mixing.
                    buffer[c][n] = static_cast<float>(std::max(-1.0, std::min(1.0, v)));
                }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            written += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (!ended && ogg_stream_pageout(&stream, &page) != 0)
                {
                    fwrite(page.header, 1, page.header_len, out);
                    fwrite(page.body, 1, page.body_len, out);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
    }

    // Torn down in reverse order of setup, since the block refers to the dsp state and that to the
    // info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // Closing writes out what is still buffered, so its result decides success.
    const bool ok = fclose(out) == 0;
    return ok ? true : Fail("cannot finish " + path);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: krelvane_soundgen <recipe.txt> <out.ogg>\n");
        return 2;
    }
    Recipe recipe;
    std::vector<double> mix;
    if (!Synthesise(argv[1], recipe, mix))
        return 1;
    if (!Encode(argv[2], recipe, mix))
    {
        // Removes a partly written file, so that a failed run does not leave it behind as if
        // finished.
        remove(argv[2]);
        return 1;
    }
    return 0;
}
