#pragma once
// Value entry. CZR_ControlEditBox wraps an "EDIT" control and adds typed entry (letters, signed or
// unsigned integers and decimals, identifiers) filtered per keystroke, Return and Tab handling,
// optional spin arrows that step the value inside a range, and an event fired after every step.
// CZR_ControlEditBoxMeasure shows a length with its unit ("12.50 mm") and takes a value typed in
// another unit ("1 in"), converted on entry. CZR_ControlLittleArrows are the spin arrows inside a
// box; CZR_ControlStepper wraps an up-down control of a template that only reports clicks.
//
// Values are read as plain decimal numbers: "nan", "inf" or "0x10" are no number.
// User-interface thread only.

#include "core/Event.h"
#include "core/WideStringBuffer.h"
#include "platform/window/GdiFont.h"
#include "ui/framework/Control.h"

#include <memory>

class CZR_ControlLittleArrows;
struct NMHDR;

class CZR_ControlEditBox : public CZR_Control {
public:
    // What Return does when set: the box only tests whether one is set (Return then moves the
    // focus on); dialogs install ReportToOwner.
    using ReturnAction = void (*)(CZR_Control* control, CZR_ControlEditBox* box);

    enum Mode {
        kText = 0,
        kLetters = 2,
        kSigned = 3,
        kUnsigned = 4,
        kSignedDecimal = 5,
        kDecimal = 6,
        kIdentifier = 7
    };

    CZR_ControlEditBox();
    ~CZR_ControlEditBox() override;

    bool OnAttached() override;
    int GetDefaultHeight() override;

    virtual bool Reformat(bool redraw);
    virtual void SetUnit(int unit, bool convert);
    // The first call replaces the window procedure for the rest of the box's life.
    virtual void SetMode(int mode);
    virtual bool SetText(const char16_t* text, bool redraw);
    virtual bool SetInteger(int value, bool redraw);
    // Width and decimals 0 mean "not given".
    virtual bool SetDouble(double value, int width, int decimals, bool redraw);
    virtual bool GetInteger(int& out);
    virtual int GetIntegerValue();
    virtual bool GetDouble(double& out);
    virtual double GetDoubleValue();
    // 1 when the character typed now is accepted in the current mode, judged against the whole
    // text and the selection; 0 otherwise.
    virtual int FilterChar(char16_t character);

    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, DWORD style);
    void SetRange(double minimum, double maximum, double step);
    void AddSpinArrows(double minimum, double maximum, double step);
    bool SetTextFormat(bool redraw, const char16_t* format, ...);
    int GetText(WideStringBuffer& out);
    void GetString(WideStringBuffer& out);
    // One step of the spin arrows (+1 or -1), then the change event, whether or not the value moved.
    void Step(int direction);
    static void ReportToOwner(CZR_Control* control, CZR_ControlEditBox* box);

    void SetReturnAction(ReturnAction action) { m_returnAction = action; }
    void SetAcceptReturn(bool accept) { m_acceptReturn = accept; }
    void SetDecimals(int decimals) { m_decimals = decimals; }
    int GetMode() const { return m_mode; }
    CZR_ControlLittleArrows* GetSpinArrows() const { return m_spinArrows.get(); }

    uint32_t keyFlags = 0;
    CZR_Dialog* ownerDialog = nullptr;
    TZR_Event<CZR_ControlEditBox*> changeEvent;

protected:
    static LRESULT BoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnKey(WPARAM key);
    // True when the character goes on to the edit control.
    bool OnChar(char16_t character);
    std::u16string WindowText(int limit);

    GdiFont m_font;
    ReturnAction m_returnAction = nullptr;
    int m_mode = 0;
    bool m_acceptReturn = false;
    bool m_procReplaced = false;
    std::unique_ptr<CZR_ControlLittleArrows> m_spinArrows;
    double m_step = 1.0;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    int m_intStep = 1;
    int m_intMinimum = 0;
    int m_intMaximum = 100;
    int m_decimals = 2;
    WideStringBuffer m_text;
};

// Units of the measurement box: 0 none, 1 inch, 2 millimetre, 3 centimetre, 4 point, 5 percent,
// 6 metre, 7 foot.
class CZR_ControlEditBoxMeasure : public CZR_ControlEditBox {
public:
    CZR_ControlEditBoxMeasure();

    bool OnFocus() override;
    bool Reformat(bool redraw) override;
    void SetUnit(int unit, bool convert) override;
    bool SetText(const char16_t* text, bool redraw) override;
    bool SetInteger(int value, bool redraw) override;
    bool SetDouble(double value, int width, int decimals, bool redraw) override;
    bool GetDouble(double& out) override;
    int FilterChar(char16_t character) override;

    int GetUnit() const { return m_unit; }
    double GetLastValue() const { return m_lastValue; }

    static const char16_t* UnitText(int unit);
    // The box unit of a document's display unit (0 inch, 1 millimetre, 2 centimetre) and the factor
    // from inches to it; false, both left as they were, for a unit a document does not have.
    static bool UnitOfDocument(int documentUnit, int& unit, double& factor);
    // The unit that the text after a number names; 0 when it names none.
    static int ParseUnit(std::u16string_view rest);
    // A value typed in unit `from` in the units of `to`, percentages of `lastValue`; false when
    // the value cannot be taken (another unit typed into a percentage box).
    static bool ConvertUnit(double value, int from, int to, double lastValue, double& out);

private:
    // The number at the start of the text and the unit after it (0 none); false without a number.
    bool ReadValue(const std::u16string& text, double& value, int& unit);

    WideStringBuffer m_unitText;
    int m_unit = 1;
    int m_width = 0;
    int m_shownDecimals = 0;
    double m_lastValue = 0.0;
};

// The spin arrows inside an edit box: an up-down control at the box's right edge.
class CZR_ControlLittleArrows : public CZR_Control {
public:
    explicit CZR_ControlLittleArrows(CZR_ControlEditBox* buddy) : m_buddy(buddy) {}
    bool CreateWindow();
    HWND GetArrowsWindow() const { return m_arrows; }

private:
    CZR_ControlEditBox* m_buddy = nullptr;
    HWND m_arrows = nullptr;
};

// An up-down control of a template that reports only its clicks: to the dialog's OnStep when its
// parent is a dialog of the framework, otherwise through the click event.
class CZR_ControlStepper : public CZR_Control {
public:
    ~CZR_ControlStepper() override;
    bool OnAttached() override;
    virtual bool HandleNotify(WPARAM wParam, NMHDR* header);

    int GetLastStep() const { return m_lastStep; }

    TZR_Event<CZR_ControlStepper*> clickEvent;

private:
    int m_lastStep = 0;
};

// Reads a plain decimal number at the start of text (after blanks): sign, digits, a fraction.
// Answers how many characters it took; 0 when no number starts the text.
size_t ReadDecimalNumber(std::u16string_view text, double& value);
