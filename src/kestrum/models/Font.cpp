#include "kestrum/models/Font.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/fonts/BitmapFont.h"
#include "platform/app/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/runtime/Trace.h"

#include <tinyxml2.h>

namespace kestrum {

std::shared_ptr<BitmapFont> Font::defaultFont;

namespace {

bool parseAsset(const std::string& path, tinyxml2::XMLDocument& doc)
{
    std::string text;
    if (!app::Assets::getBytes(path, text)) {
        rt::trace("Font - Missing font description: " + path);
        return false;
    }
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        rt::trace("Font - Could not read " + path + ": " + doc.ErrorStr());
        return false;
    }
    return true;
}

std::shared_ptr<display::BitmapData> loadImage(const std::string& path)
{
    std::string bytes;
    if (!app::Assets::getBytes(path, bytes)) {
        rt::trace("Font - Missing font image: " + path);
        return nullptr;
    }
    std::string error;
    auto image = display::BitmapData::fromPngBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), &error);
    if (!image) {
        rt::trace("Font - Could not decode " + path + ": " + error);
    }
    return image;
}

} // namespace

Font::Font(int32_t ID, int32_t atlasID, std::string name, bool isDefault)
    : Resource(ID, std::move(name), atlasID), FontFace(ID, nullptr, 0, 0)
{
    this->isDefault = isDefault;
    if (isAtlasActive()) {
        loadGraphics();
    }
}

std::string Font::descriptionPath() const
{
    return "assets/graphics/" + Engine::IMG_BASE + "/font-" + std::to_string(ID) + ".fnt";
}

void Font::loadGraphics()
{
    if (graphicsLoaded) {
        return;
    }
    const std::string fnt = isDefault ? std::string("assets/graphics/default-font.fnt") : descriptionPath();
    const std::string png = fnt.substr(0, fnt.size() - 4) + ".png";
    // A font whose files are missing draws with the default font, as an unloaded one does.
    auto fallBack = [this] {
        if (!font) {
            font = defaultFont;
            fontScale = 1; // 0 until a first load: the text would be drawn at no size at all
        }
    };
    tinyxml2::XMLDocument doc;
    if (!parseAsset(fnt, doc)) {
        fallBack();
        return;
    }
    auto image = loadImage(png);
    if (!image) {
        fallBack();
        return;
    }
    auto loaded = std::make_shared<BitmapFont>();
    loaded->loadAngelCode(std::move(image), doc);
    // The page goes to the GPU now, as the font is read (with the scene): uploaded at the font's first text, it
    // cost the frame showing that text a millisecond or more. Nothing happens without a GL context.
    if (const auto& tiles = loaded->getTileset(); tiles && tiles->bitmapData()) {
        (void)tiles->bitmapData()->texture();
    }
    font = loaded;
    letterSpacing = 0;
    if (isDefault) {
        defaultFont = font;
        fontScale = Engine::SCALE;
        font->isDefault = true;
    } else {
        fontScale = 1;
    }
    graphicsLoaded = true;
}

void Font::unloadGraphics()
{
    if (!graphicsLoaded) {
        return;
    }
    font = defaultFont;
    fontScale = 1;
    letterSpacing = 0;
    graphicsLoaded = false;
}

int Font::getHeight() const
{
    return font ? font->getFontHeight() : 0;
}

bool Font::isBitmapFont(const tinyxml2::XMLDocument* description)
{
    tinyxml2::XMLDocument own;
    if (!description) {
        if (!parseAsset(descriptionPath(), own)) {
            return false;
        }
        description = &own;
    }
    for (const auto* font = description->FirstChildElement("font"); font; font = font->NextSiblingElement("font")) {
        for (const auto* info = font->FirstChildElement("info"); info; info = info->NextSiblingElement("info")) {
            if (info->Attribute("lspace")) {
                return true;
            }
        }
    }
    return false;
}

} // namespace kestrum
