#pragma once
// A row of legacy objects (one group_data element): the children stand left to right, each
// starting where the ones before it end, and turn with the group about its centre. The group's
// width is the sum of its children's widths.

#include "formats/legacy/CricutObject.h"

class CZR_CricutObjectGroup : public CZR_CricutObject {
public:
    CZR_CricutObjectGroup();
    ~CZR_CricutObjectGroup() override;

    void ClearOutline() override;
    std::unique_ptr<CZR_CricutObject> Clone(bool withAttributes) const override;
    // Appends one new document group holding the children's shapes to target.
    bool ConvertInto(CZR_NuboObject& target, int32_t mode) override;
    double GetWidth() const override;
    bool SetWidth(double w) override;
    bool SetHeight(double h) override;
    // Spreads d over the children: each widens by d / n and moves right by its index times d / n.
    void AddWidth(double d) override;
    void AddHeight(double d) override;
    void ExtendBox(double& xmin, double& ymin, double& xmax, double& ymax) const override;
    CZR_CricutObject* HitObject(int32_t x, int32_t y) override;
    bool HitTest(double x, double y) override;
    void SetAngle(double angle) override;
    void SetSkew(double skew) override;
    void SetFlip(bool flip) override;
    void SetWeld(bool weld) override;
    // The children's common style, or "mixed" when they differ.
    int32_t GetStyle() override;
    void SetStyle(int32_t style) override;
    void SetShadowSize(double size) override;
    // Reads the group and its glyphs and shapes; false when it received no child.
    bool ReadXml(const XmlElement& element) override;
    bool WriteXml(CZR_XmlWriter& writer) override;
    void Changed() override;
    void ResetScaleAndUpdate() override;
    void Dump(std::ostream& out) const override;
    void CollectOffMat(double left, double right, double top, double bottom,
                       std::vector<CZR_CricutObject*>& list) override;

    // Lays the child out after the others and takes it (nothing for none).
    void AddChild(std::unique_ptr<CZR_CricutObject> child);
    void DeleteChildren();
    const std::vector<std::unique_ptr<CZR_CricutObject>>& GetChildren() const { return m_children; }

private:
    void UpdateChildren();
    void UpdateSelectionBoxSize();

    std::vector<std::unique_ptr<CZR_CricutObject>> m_children;
};
