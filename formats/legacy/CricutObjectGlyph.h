#pragma once
// One character outline of version-1 artwork, in outline units of 1024 to the em. The outline
// comes from the file alone; the face name, bold and italic are kept only to be written back.

#include "formats/legacy/CricutObject.h"

class CZR_CricutObjectGlyph : public CZR_CricutObject {
public:
    static constexpr double kEm = 1024.0;
    static constexpr double kGlyphScale = 56.0 / 1024.0;

    CZR_CricutObjectGlyph();
    ~CZR_CricutObjectGlyph() override;

    std::unique_ptr<CZR_CricutObject> Clone(bool withAttributes) const override;
    bool ReadXml(const XmlElement& element) override;
    bool WriteXml(CZR_XmlWriter& writer) override;
    // Places the outline about the centre of the em box.
    void Update() override;
    void ResetScale() override;
    void Dump(std::ostream& out) const override;
    // Mirrors every outline x, own and shadow, about the advance width.
    void Mirror() override;

    double GetAscent() const { return m_ascent; }
    double GetDescent() const { return m_descent; }
    double GetLeading() const { return m_leading; }
    double GetLeftBearing() const { return m_lsb; }
    double GetRightBearing() const { return m_rsb; }
    double GetAdvanceWidth() const { return m_advanceWidth; }
    void SetAdvanceWidth(double advance);
    uint16_t GetCharacterCode() const { return m_characterCode; }
    void SetCharacterCode(uint16_t code) { m_characterCode = code; }
    const WideStringBuffer& GetFaceName() const { return m_faceName; }
    void SetFaceName(const WideStringBuffer& name) { m_faceName = name; }
    bool IsBold() const { return m_bold != 0; }
    bool IsItalic() const { return m_italic != 0; }
    void SetBoldItalic(bool bold, bool italic);

private:
    WideStringBuffer m_faceName;
    uint8_t m_bold = 0;
    uint8_t m_italic = 0;
    double m_ascent = 0.0;
    double m_descent = 0.0;
    double m_leading = 0.0;
    double m_lsb = 0.0;
    double m_rsb = 0.0;
    double m_advanceWidth = kEm;
    uint16_t m_characterCode = 0;
};
