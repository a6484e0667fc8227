#pragma once
// Reads the artwork element of a version-1 project (cricut_data) into legacy groups, one per
// group_data element, in file order; the caller converts them into document objects.

#include "formats/legacy/CricutObjectGroup.h"

#include <memory>
#include <vector>

class XmlElement;

class CZR_CricutContentReader {
public:
    static constexpr int32_t kDefaultMatWidth = 12;
    static constexpr int32_t kDefaultMatHeight = 6;

    CZR_CricutContentReader();
    CZR_CricutContentReader(const CZR_CricutContentReader&) = delete;
    CZR_CricutContentReader& operator=(const CZR_CricutContentReader&) = delete;
    ~CZR_CricutContentReader();

    // Mat 12 by 6 inches; deletes every legacy object.
    void Reset();
    // Accepts 12 by 6, 12 by 12 and 24 by 12 (inches); other pairs change nothing.
    void SetMatSize(int32_t width, int32_t height);
    // Resets and reads the element's groups; always true (a missing or empty element reads as
    // no groups).
    bool Read(const XmlElement& element);

    const std::vector<std::unique_ptr<CZR_CricutObjectGroup>>& GetGroups() const { return m_groups; }
    int32_t GetMatWidth() const { return m_matWidth; }
    int32_t GetMatHeight() const { return m_matHeight; }

private:
    int32_t m_matWidth = kDefaultMatWidth;
    int32_t m_matHeight = kDefaultMatHeight;
    std::vector<std::unique_ptr<CZR_CricutObjectGroup>> m_groups;
};
