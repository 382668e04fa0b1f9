// FontconfigFonts: the desktop's Japanese faces, found with fontconfig and rasterised
// unsmoothed with FreeType.
#pragma once

#include <memory>
#include <string>

#include "platform/fonts.h"

class FontconfigFonts : public Fonts {
public:
    // An empty `config_file` takes the desktop's fontconfig set-up; otherwise only that
    // configuration file is read (tests pin their fonts this way).
    explicit FontconfigFonts(const std::string& config_file = {});
    ~FontconfigFonts() override;

    std::vector<std::string> JapaneseFaces() override;
    std::unique_ptr<FontFace> CreateFace(const std::string& face_name, int32_t height) override;
    std::string MatchFace(const std::string& face_name) override;

    // The font file a face name resolves to (for diagnostics and tests); empty when none.
    std::string ResolveFile(const std::string& face_name);

    struct Engine;

private:
    std::shared_ptr<Engine> engine_;
};
