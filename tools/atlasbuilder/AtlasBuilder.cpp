// Turns our SVG sprite drawings into the atlas pages and "atlases.xml" the game
// reads. Run by the build; nothing it writes is committed.
//
//   krelvane_atlasbuilder <output folder> <art manifest> [<output folder> <art manifest>]...
//
// Sprite ids run on across the pairs, so the preload set and the main set never
// share an id. An art manifest lists the drawings (paths relative to the manifest):
//
//   <art density="2" page_min="256" page_max="2048" mipmaps="false" reducible="false" donotcache="false">
//     <sprite name="Shadow" svg="shadow.svg" radius="20" pivot_x="32" pivot_y="32"/>
//     <animation name="Spark" framelen="50" loop="true"><frame svg="spark1.svg"/>...</animation>
//     <group name="Splats"><member svg="splat1.svg" threshold="0.5"/>...</group>
//     <texture name="CaveFloor" svg="cavefloor.svg"/>
//   </art>
//
// A texture is a whole page of its own, named, unpadded and repeating, for
// surfaces that tile (a level's floor); its raster size must be a power of two
// on each side so that it repeats seamlessly on any GL 2 driver.
//
// density is raster pixels per SVG unit; the sprite's "scale" is its inverse, so
// a drawing 64 units wide is 64 world units wide whatever the density. The pivot
// is in SVG units from the top left (the centre when absent); radius in SVG units.

#include "AtlasPacker.h"

#include "engine/StringUtil.h"
#include "render/RawTextureFile.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Widens each packed cell by 4 pixels both ways, so a 100 x 50 image takes a 104 x 54 cell and
// neighbouring images lie at least 4 pixels apart. Textures skip it, since a transparent border
// would show as seams when they repeat.
constexpr int kPadding = 2; // transparent pixels around each image, against filtering bleed

// One rasterised drawing. width and height count raster pixels, while rawWidth, rawHeight, pivot
// and radius stay in SVG units and have to be multiplied by the density wherever pixels are
// wanted.
struct Image
{
    std::string svg;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // premultiplied, first row first
    float pivotX = 0.0f;       // SVG units
    float pivotY = 0.0f;
    float radius = 0.0f;
    float rawWidth = 0.0f;
    float rawHeight = 0.0f;
    int id = -1;
};

// Everything read from one art manifest, with the defaults for absent attributes. Names, frames
// and group members refer to drawings by index into images, because the ids exist only after
// packing and the vector may move its elements as it grows; WriteAtlases turns the indexes into
// ids.
struct Manifest
{
    std::string folder;
    float density = 1.0f;
    int pageMin = 256;
    int pageMax = 2048;
    std::string mipmaps = "false";
    std::string reducible = "false";
    std::string donotcache = "false";
    std::vector<Image> images;
    std::map<std::string, int> imageBySvg;
    std::vector<std::pair<std::string, int>> names;
    struct Animation
    {
        std::string name;
        int framelen = 33;
        bool loop = false;
        std::vector<int> frames;
    };
    std::vector<Animation> animations;
    struct Group
    {
        std::string name;
        std::vector<std::pair<int, float>> members;
    };
    std::vector<Group> groups;
    struct NamedTexture
    {
        std::string name;
        Image image;
    };
    std::vector<NamedTexture> textures;
};

std::string Number(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Loads, measures and draws one SVG into image, setting its size fields and rgba; pivot, radius
// and id are left to the caller. Returns false after printing the reason, and each exit releases
// the handle and surface created so far.
bool Rasterise(const std::string& path, float density, Image& image)
{
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (handle == nullptr)
    {
        std::fprintf(stderr, "atlasbuilder: cannot read \"%s\": %s\n", path.c_str(),
                     error ? error->message : "unknown error");
        if (error)
            g_error_free(error);
        return false;
    }
    gdouble svgWidth = 0, svgHeight = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &svgWidth, &svgHeight) || svgWidth <= 0 ||
        svgHeight <= 0)
    {
        std::fprintf(stderr, "atlasbuilder: \"%s\" has no width and height\n", path.c_str());
        g_object_unref(handle);
        return false;
    }
    image.rawWidth = float(svgWidth);
    image.rawHeight = float(svgHeight);
    // Rounds up so that a fractional edge keeps its last pixels: 33.3 units at density 2 are 66.6
    // pixels and give a 67-pixel image.
    image.width = int(std::ceil(svgWidth * density));
    image.height = int(std::ceil(svgHeight * density));

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    cairo_t* cr = cairo_create(surface);
    // The viewport keeps the unrounded size, so the drawing is scaled by the density alone and not
    // stretched to fill the rounded-up surface. The error is still null here, as GError calls
    // require, because loading succeeded.
    const RsvgRectangle viewport = {0.0, 0.0, svgWidth * density, svgHeight * density};
    const gboolean drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn)
    {
        std::fprintf(stderr, "atlasbuilder: cannot draw \"%s\": %s\n", path.c_str(),
                     error ? error->message : "unknown error");
        if (error)
            g_error_free(error);
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    // Cairo keeps premultiplied 0xAARRGGBB words; the game wants premultiplied
    // RGBA bytes, which is also what its (ONE, ONE_MINUS_SRC_ALPHA) blending expects.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // rgba holds its rows without gaps, while Cairo's rows are stride bytes apart, which can be
    // more than width * 4; hence the separate row arithmetic on either side.
    image.rgba.resize(size_t(image.width) * size_t(image.height) * 4);
    for (int y = 0; y < image.height; ++y)
    {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < image.width; ++x)
        {
            // Shifting the whole word gives the same bytes on either endianness: 0x80402010
            // becomes 40 20 10 80, red first and alpha last.
            const uint32_t word = row[x];
            uint8_t* out = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            out[0] = uint8_t(word >> 16);
            out[1] = uint8_t(word >> 8);
            out[2] = uint8_t(word);
            out[3] = uint8_t(word >> 24);
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

// The image for a drawing, rasterised once however often the manifest names it.
int AddImage(Manifest& manifest, const TiXmlElement* element, bool& ok)
{
    // Returns an index into manifest.images, or -1 with ok cleared. ok is not set back to true
    // here, so one failure marks the whole read.
    const char* svg = element->Attribute("svg");
    if (svg == nullptr)
    {
        std::fprintf(stderr, "atlasbuilder: <%s> without svg in %s\n", element->Value(),
                     manifest.folder.c_str());
        ok = false;
        return -1;
    }
    // The key is the svg text as written. A repeated drawing returns here before its own pivot and
    // radius are read, so the first mention in the manifest decides them for all uses.
    const auto found = manifest.imageBySvg.find(svg);
    if (found != manifest.imageBySvg.end())
    {
        return found->second;
    }
    Image image;
    image.svg = svg;
    if (!Rasterise(manifest.folder + "/" + svg, manifest.density, image))
    {
        ok = false;
        return -1;
    }
    double value = 0.0;
    // Absent attributes fall back to the drawing itself: a 64 x 40 drawing gets the pivot (32, 20)
    // and the radius 32, half its longer side.
    image.pivotX = element->QueryDoubleAttribute("pivot_x", &value) == TIXML_SUCCESS ? float(value)
                                                                                     : image.rawWidth / 2.0f;
    image.pivotY = element->QueryDoubleAttribute("pivot_y", &value) == TIXML_SUCCESS ? float(value)
                                                                                     : image.rawHeight / 2.0f;
    image.radius = element->QueryDoubleAttribute("radius", &value) == TIXML_SUCCESS
                       ? float(value)
                       : std::max(image.rawWidth, image.rawHeight) / 2.0f;
    manifest.images.push_back(std::move(image));
    const int index = int(manifest.images.size()) - 1;
    manifest.imageBySvg[svg] = index;
    return index;
}

// Fills manifest and rasterises its drawings on the way. A bad drawing is reported and skipped
// rather than ending the loop, so one run lists them all, and the false result still keeps main
// from writing anything for this manifest.
bool ReadManifest(const std::string& path, Manifest& manifest)
{
    TiXmlDocument document;
    if (!document.LoadFile(path.c_str()) || document.RootElement() == nullptr ||
        std::string(document.RootElement()->Value()) != "art")
    {
        std::fprintf(stderr, "atlasbuilder: \"%s\" is not an art manifest\n", path.c_str());
        return false;
    }
    const size_t slash = path.find_last_of('/');
    manifest.folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const TiXmlElement* root = document.RootElement();
    double density = 1.0;
    // A query for an absent attribute leaves its variable alone, so the defaults stand. Density
    // has to be known before the loop below, because AddImage rasterises at once.
    root->QueryDoubleAttribute("density", &density);
    manifest.density = float(density);
    root->QueryIntAttribute("page_min", &manifest.pageMin);
    root->QueryIntAttribute("page_max", &manifest.pageMax);
    for (const char* flag : {"mipmaps", "reducible", "donotcache"})
    {
        if (const char* value = root->Attribute(flag))
        {
            (std::string(flag) == "mipmaps"
                 ? manifest.mipmaps
                 : (std::string(flag) == "reducible" ? manifest.reducible : manifest.donotcache)) = value;
        }
    }

    bool ok = true;
    for (const TiXmlElement* element = root->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        const std::string kind = element->Value();
        const char* name = element->Attribute("name");
        if (kind == "sprite")
        {
            const int image = AddImage(manifest, element, ok);
            if (image >= 0 && name != nullptr)
            {
                manifest.names.emplace_back(name, image);
            }
        }
        else if (kind == "animation")
        {
            Manifest::Animation animation;
            animation.name = name ? name : "";
            element->QueryIntAttribute("framelen", &animation.framelen);
            const char* loop = element->Attribute("loop");
            animation.loop = loop != nullptr && std::string(loop) == "true";
            for (const TiXmlElement* frame = element->FirstChildElement("frame"); frame != nullptr;
                 frame = frame->NextSiblingElement("frame"))
            {
                const int image = AddImage(manifest, frame, ok);
                if (image >= 0)
                {
                    animation.frames.push_back(image);
                }
            }
            manifest.animations.push_back(std::move(animation));
        }
        else if (kind == "texture")
        {
            // A texture goes round AddImage: it is rasterised for itself alone, is not in images,
            // and so gets neither a sprite id nor a place among the packed items.
            Manifest::NamedTexture texture;
            texture.name = name ? name : "";
            const char* svg = element->Attribute("svg");
            if (texture.name.empty() || svg == nullptr)
            {
                std::fprintf(stderr, "atlasbuilder: <texture> without name or svg in %s\n",
                             manifest.folder.c_str());
                ok = false;
                continue;
            }
            texture.image.svg = svg;
            if (!Rasterise(manifest.folder + "/" + svg, manifest.density, texture.image))
            {
                ok = false;
                continue;
            }
            // A power of two has one bit set, which n & (n - 1) clears: 512 & 511 is 0 and passes,
            // while 200 & 199 is 192 and is refused. Raster size counts, so 256 units at density 2
            // are checked as 512.
            const auto powerOfTwo = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
            if (!powerOfTwo(texture.image.width) || !powerOfTwo(texture.image.height))
            {
                std::fprintf(
                    stderr,
                    "atlasbuilder: texture %s (%s) rasterises to %d x %d; each side must be a power of "
                    "two to repeat\n",
                    texture.name.c_str(), svg, texture.image.width, texture.image.height);
                ok = false;
                continue;
            }
            manifest.textures.push_back(std::move(texture));
        }
        else if (kind == "group")
        {
            Manifest::Group group;
            group.name = name ? name : "";
            for (const TiXmlElement* member = element->FirstChildElement("member"); member != nullptr;
                 member = member->NextSiblingElement("member"))
            {
                const int image = AddImage(manifest, member, ok);
                double threshold = 0.0;
                member->QueryDoubleAttribute("threshold", &threshold);
                if (image >= 0)
                {
                    group.members.emplace_back(image, float(threshold));
                }
            }
            manifest.groups.push_back(std::move(group));
        }
    }
    return ok;
}

// Packs the images, numbers them, writes the page files and then the XML that describes them.
// nextId comes in as the first free id and goes out past the last one used. On failure it prints
// the reason and returns false; pages already written stay.
bool WriteAtlases(const std::string& outFolder, Manifest& manifest, int& nextId)
{
    std::vector<CAtlasPacker::Item> items(manifest.images.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        items[i].width = manifest.images[i].width + 2 * kPadding;
        items[i].height = manifest.images[i].height + 2 * kPadding;
    }
    for (size_t g = 0; g < manifest.groups.size(); ++g)
    {
        for (const auto& member : manifest.groups[g].members)
        {
            // Adds one because the packer takes only numbers above zero as bundles. It then tries
            // to keep a group's members on one page; an image listed in several groups goes with
            // the last of them.
            items[size_t(member.first)].bundle = int(g) + 1;
        }
    }
    std::vector<int> pageSides;
    if (!CAtlasPacker(manifest.pageMin, manifest.pageMax).Pack(items, pageSides))
    {
        std::fprintf(stderr, "atlasbuilder: a drawing in %s is larger than a %d-pixel page\n",
                     manifest.folder.c_str(), manifest.pageMax);
        return false;
    }
    // Ids follow the order of images, not the pages, and run on from the previous manifest: after
    // 40 images numbered 0 to 39 the next set begins at 40.
    for (Image& image : manifest.images)
    {
        image.id = nextId++;
    }

    ::mkdir(outFolder.c_str(), 0755);
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" ?>\n<assets>\n  <atlases>\n";
    for (size_t page = 0; page < pageSides.size(); ++page)
    {
        const int side = pageSides[page];
        std::vector<uint8_t> pixels(size_t(side) * size_t(side) * 4, 0);
        const std::string filename = "atlas" + std::to_string(page) + ".raw";
        xml << "    <atlas id=\"" << page << "\" filename=\"" << filename << "\" mipmaps=\""
            << manifest.mipmaps << "\" reducible=\"" << manifest.reducible << "\" donotcache=\""
            << manifest.donotcache << "\">\n";
        for (size_t i = 0; i < items.size(); ++i)
        {
            if (items[i].page != int(page))
            {
                continue;
            }
            const Image& image = manifest.images[i];
            // items[i].x and y mark the padded cell; tx and ty step past the padding to the image
            // itself, which is what the XML must point at.
            const int tx = items[i].x + kPadding;
            const int ty = items[i].y + kPadding;
            for (int y = 0; y < image.height; ++y)
            {
                // Copied row by row, because a page row is longer than an image row: on a
                // 256-pixel page an image at (2, 2) starts at byte (2 * 256 + 2) * 4 = 2056.
                std::copy_n(&image.rgba[size_t(y) * size_t(image.width) * 4], size_t(image.width) * 4,
                            &pixels[(size_t(ty + y) * size_t(side) + size_t(tx)) * 4]);
            }
            const float scale = 1.0f / manifest.density;
            // Offsets are raster pixels from the pivot to the image's lower left corner, y up.
            const float offsetX = -image.pivotX * manifest.density;
            // The SVG pivot is measured from the top, so the distance down to the lower edge is
            // rawHeight - pivotY: with height 64, pivot 48 and density 2 the offset is -(64 - 48)
            // * 2 = -32.
            const float offsetY = -(image.rawHeight - image.pivotY) * manifest.density;
            // Width, height, offsets and radius are written in raster pixels, raw_width and
            // raw_height in SVG units; a radius of 20 at density 2 is written as 40.
            xml << "      <sprite id=\"" << image.id << "\" tx=\"" << tx << "\" ty=\"" << ty << "\" width=\""
                << image.width << "\" height=\"" << image.height << "\" scale=\"" << Number(scale)
                << "\" offset_x=\"" << Number(offsetX) << "\" offset_y=\"" << Number(offsetY)
                << "\" raw_width=\"" << Number(image.rawWidth) << "\" raw_height=\""
                << Number(image.rawHeight) << "\" radius=\"" << Number(image.radius * manifest.density)
                << "\"/>\n";
        }
        xml << "    </atlas>\n";
        if (!CRawTextureFile::Write(outFolder + "/" + filename, side, side, pixels.data()))
        {
            std::fprintf(stderr, "atlasbuilder: cannot write %s/%s\n", outFolder.c_str(), filename.c_str());
            return false;
        }
    }
    // The named textures follow the packed pages, one page each.
    for (size_t i = 0; i < manifest.textures.size(); ++i)
    {
        const Image& image = manifest.textures[i].image;
        // With three packed pages, numbered 0 to 2, the first texture is page 3. The same sum is
        // used again under names, and the two must agree for a name to reach its page.
        const size_t page = pageSides.size() + i;
        const std::string filename = "atlas" + std::to_string(page) + ".raw";
        xml << "    <atlas id=\"" << page << "\" filename=\"" << filename << "\" mipmaps=\""
            << manifest.mipmaps << "\" reducible=\"" << manifest.reducible << "\" donotcache=\""
            << manifest.donotcache << "\" wrapS=\"GL_REPEAT\" wrapT=\"GL_REPEAT\"/>\n";
        if (!CRawTextureFile::Write(outFolder + "/" + filename, image.width, image.height, image.rgba.data()))
        {
            std::fprintf(stderr, "atlasbuilder: cannot write %s/%s\n", outFolder.c_str(), filename.c_str());
            return false;
        }
    }
    xml << "  </atlases>\n  <names>\n";
    for (size_t i = 0; i < manifest.textures.size(); ++i)
    {
        xml << "    <atlas id=\"" << pageSides.size() + i << "\" name=\""
            << EscapeXml(manifest.textures[i].name) << "\"/>\n";
    }
    for (const auto& animation : manifest.animations)
    {
        xml << "    <animation name=\"" << EscapeXml(animation.name) << "\" framelen=\"" << animation.framelen
            << "\" loop=\"" << (animation.loop ? "true" : "false") << "\">";
        for (int frame : animation.frames)
        {
            xml << "<id>" << manifest.images[size_t(frame)].id << "</id>";
        }
        xml << "</animation>\n";
    }
    for (const auto& [name, image] : manifest.names)
    {
        xml << "    <sprite id=\"" << manifest.images[size_t(image)].id << "\" name=\"" << EscapeXml(name)
            << "\"/>\n";
    }
    xml << "  </names>\n  <groups>\n";
    for (const auto& group : manifest.groups)
    {
        xml << "    <group name=\"" << EscapeXml(group.name) << "\">";
        for (const auto& [image, threshold] : group.members)
        {
            xml << "<id threshold=\"" << Number(threshold) << "\">" << manifest.images[size_t(image)].id
                << "</id>";
        }
        xml << "</group>\n";
    }
    xml << "  </groups>\n</assets>\n";

    const std::string xmlPath = outFolder + "/atlases.xml";
    // Writes beside the target and renames at the end, so that atlases.xml is replaced whole and a
    // failed write leaves the old one in place. It comes after the pages, so it does not name one
    // that could not be written.
    const std::string temporary = xmlPath + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    const std::string text = xml.str();
    // The order matters: fclose flushes buffered bytes and can still fail on a full disk, so the
    // rename waits for its success.
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        std::fclose(file) != 0 || std::rename(temporary.c_str(), xmlPath.c_str()) != 0)
    {
        std::fprintf(stderr, "atlasbuilder: cannot write %s\n", xmlPath.c_str());
        return false;
    }
    std::printf("atlasbuilder: %s: %zu images on %zu page(s), %zu texture(s)\n", outFolder.c_str(),
                manifest.images.size(), pageSides.size(), manifest.textures.size());
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // Arguments come in pairs after the program name, so argc must be odd and at least 3. Wrong
    // usage exits with 2, a failed set with 1.
    if (argc < 3 || (argc - 1) % 2 != 0)
    {
        std::fprintf(stderr, "usage: %s <output folder> <art manifest> [<output folder> <art manifest>]...\n",
                     argv[0]);
        return 2;
    }
    // Declared outside the loop so that ids run on across the sets; page numbers and file names
    // start again at 0 for each output folder.
    int nextId = 0;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        Manifest manifest;
        if (!ReadManifest(argv[i + 1], manifest) || !WriteAtlases(argv[i], manifest, nextId))
        {
            return 1;
        }
    }
    return 0;
}
