// Arithmetic, relational, boolean and bitwise operators. Integers are 32-bit and wrap; the
// wrapping is computed in unsigned arithmetic, so no overflow is ever undefined.
#include "postscript/PostscriptVM_Operator.h"

#include <typeinfo>

#include <climits>
#include <cmath>

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;

int32_t Wrap(uint32_t value)
{
    return static_cast<int32_t>(value);
}

// Pops num2 then num1; each is tested right after its pop.
[[gnu::always_inline]] inline bool PopTwoNumbers(CZR_PostscriptVM& vm, PsObjectRef& a, PsObjectRef& b)
{
    return PsPopOperand(vm, b, PsIsNumberOperand) && PsPopOperand(vm, a, PsIsNumberOperand);
}

[[gnu::always_inline]] inline bool PopNumber(CZR_PostscriptVM& vm, PsObjectRef& n)
{
    return PsPopOperand(vm, n, PsIsNumberOperand);
}

bool BothIntegers(const PsObjectRef& a, const PsObjectRef& b)
{
    return a->Kind() == PsKindInteger && b->Kind() == PsKindInteger;
}

// A number on the stack that only the stack holds and that carries nothing a fresh one would
// not: a result of that kind may be written into it.
inline bool IsSpareOnStack(const CZR_PostscriptVM_Object* object, int32_t kind)
{
    return object->RefCount() == 1 && object->Kind() == kind && object->Executable() == 0 &&
           object->Access() == PsAccessUnlimited && object->TextView().empty();
}

// Arithmetic of operands that are not two numbers on the stack: popped, checked and pushed as a
// result by the common helpers (out of line, so that the usual case keeps a light frame).
template <class IntOp, class RealOp>
[[gnu::noinline]] bool ArithmeticInGeneral(CZR_PostscriptVM& vm, IntOp intOp, RealOp realOp)
{
    PsObjectRef a, b;
    if (!PopTwoNumbers(vm, a, b))
        return false;
    if (BothIntegers(a, b))
        PsPushIntResult(vm, a, b,
                        Wrap(intOp(static_cast<uint32_t>(PsIntOf(*a)), static_cast<uint32_t>(PsIntOf(*b)))));
    else
        PsPushRealResult(vm, a, b, realOp(PsRealOf(*a), PsRealOf(*b)));
    return true;
}

template <class IntOp, class RealOp> bool Arithmetic(CZR_PostscriptVM& vm, IntOp intOp, RealOp realOp)
{
    // The usual case, two numbers: the result takes the place of both, written into one of them
    // that is spare (the lower first, as below), else into a new number.
    CZR_PostscriptVM_Stack& stack = vm.m_operandStack;
    const size_t depth = stack.Depth();
    if (depth >= 2) {
        CZR_PostscriptVM_Object* lower = stack.EntryAt(depth - 2);
        CZR_PostscriptVM_Object* upper = stack.EntryAt(depth - 1);
        if (lower->IsNumber() && upper->IsNumber()) {
            if (lower->Kind() == PsKindInteger && upper->Kind() == PsKindInteger) {
                const int32_t value = Wrap(intOp(static_cast<uint32_t>(PsIntOf(*lower)), static_cast<uint32_t>(PsIntOf(*upper))));
                if (IsSpareOnStack(lower, PsKindInteger)) {
                    static_cast<CZR_PostscriptVM_Object_Int*>(lower)->CZR_PostscriptVM_Object_Int::SetInt(value);
                    stack.DropTop();
                } else if (IsSpareOnStack(upper, PsKindInteger)) {
                    static_cast<CZR_PostscriptVM_Object_Int*>(upper)->CZR_PostscriptVM_Object_Int::SetInt(value);
                    stack.DropBelowTop();
                } else {
                    stack.ReplaceTopTwo(PsNew<CZR_PostscriptVM_Object_Int>(value));
                }
                return true;
            }
            const double value = realOp(PsRealOf(*lower), PsRealOf(*upper));
            if (IsSpareOnStack(lower, PsKindReal)) {
                static_cast<CZR_PostscriptVM_Object_Real*>(lower)->CZR_PostscriptVM_Object_Real::SetReal(value);
                stack.DropTop();
            } else if (IsSpareOnStack(upper, PsKindReal)) {
                static_cast<CZR_PostscriptVM_Object_Real*>(upper)->CZR_PostscriptVM_Object_Real::SetReal(value);
                stack.DropBelowTop();
            } else {
                stack.ReplaceTopTwo(PsNew<CZR_PostscriptVM_Object_Real>(value));
            }
            return true;
        }
    }
    return ArithmeticInGeneral(vm, intOp, realOp);
}

template <class RealOp> bool RealFunction(CZR_PostscriptVM& vm, RealOp op)
{
    PsObjectRef n, none;
    if (!PopNumber(vm, n))
        return false;
    PsPushRealResult(vm, n, none, op(n->GetReal()));
    return true;
}

// An integer operand gives an integer, a real one a real.
template <class IntOp, class RealOp> bool KindPreserving(CZR_PostscriptVM& vm, IntOp intOp, RealOp realOp)
{
    PsObjectRef n;
    if (!PopNumber(vm, n))
        return false;
    PsObjectRef none;
    if (n->Kind() == PsKindInteger)
        PsPushIntResult(vm, n, none, intOp(n->GetInt()));
    else
        PsPushRealResult(vm, n, none, realOp(n->GetReal()));
    return true;
}

// Integer division and remainder: a zero divisor and the one quotient that does not fit
// (-2147483648 / -1) are range errors.
template <class IntOp> bool IntegerDivision(CZR_PostscriptVM& vm, IntOp op)
{
    PsObjectRef a, b;
    if (!PopTwoNumbers(vm, a, b))
        return false;
    int32_t dividend = a->GetInt();
    int32_t divisor = b->GetInt();
    if (divisor == 0 || (dividend == INT32_MIN && divisor == -1))
        return PsRangeCheck(vm);
    PsPushInt(vm, op(dividend, divisor));
    return true;
}

// -1, 0 or 1 for two numbers a and b; 2 when either is not-a-number, which is neither smaller
// nor larger nor equal.
int CompareNumbers(const CZR_PostscriptVM_Object& a, const CZR_PostscriptVM_Object& b)
{
    if (a.Kind() == PsKindInteger && b.Kind() == PsKindInteger) {
        const int32_t x = PsIntOf(a);
        const int32_t y = PsIntOf(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = PsRealOf(a);
    const double y = PsRealOf(b);
    return x < y ? -1 : (x > y ? 1 : (x == y ? 0 : 2));
}

// -1, 0 or 1 for a against b; false with the status set for operands that cannot be compared.
bool Compare(CZR_PostscriptVM& vm, const PsObjectRef& a, const PsObjectRef& b, int& result)
{
    if (a->IsNumber() && b->IsNumber()) {
        result = CompareNumbers(*a, *b);
        return true;
    }
    if (PsIsNameOrString(a.get()) && PsIsNameOrString(b.get())) {
        result = PsCompareTexts(PsTextOf(vm, *a), PsTextOf(vm, *b));
        return true;
    }
    return PsTypeCheck(vm);
}

template <class Relation> bool Relational(CZR_PostscriptVM& vm, Relation relation)
{
    // Two numbers on top: the answer takes their place.
    CZR_PostscriptVM_Stack& stack = vm.m_operandStack;
    const size_t depth = stack.Depth();
    if (depth >= 2) {
        const CZR_PostscriptVM_Object* lower = stack.EntryAt(depth - 2);
        const CZR_PostscriptVM_Object* upper = stack.EntryAt(depth - 1);
        if (lower->IsNumber() && upper->IsNumber()) {
            const int result = CompareNumbers(*lower, *upper);
            stack.ReplaceTopTwo(PsNew<CZR_PostscriptVM_Object_Boolean>(result != 2 && relation(result)));
            return true;
        }
    }
    PsObjectRef b, a;
    if (!PsPopTwo(vm, a, b))
        return false;
    int result = 0;
    if (!Compare(vm, a, b, result))
        return false;
    PsPushBool(vm, result != 2 && relation(result));
    return true;
}

bool Equal(CZR_PostscriptVM& vm, bool negate)
{
    PsObjectRef b, a;
    if (!PsPopTwo(vm, a, b))
        return false;
    bool equal;
    if (a->IsNumber() && b->IsNumber()) {
        equal = BothIntegers(a, b) ? a->GetInt() == b->GetInt() : a->GetReal() == b->GetReal();
    } else if (PsIsBoolean(a.get()) && PsIsBoolean(b.get())) {
        equal = a->GetInt() == b->GetInt();
    } else if (PsIsNameOrString(a.get()) && PsIsNameOrString(b.get())) {
        equal = PsCompareTexts(PsTextOf(vm, *a), PsTextOf(vm, *b)) == 0;
    } else if (a->Kind() == b->Kind() && (a->Kind() == PsKindNull || a->Kind() == PsKindMark)) {
        // Simple values are copied when pushed again, so they compare by kind, not by object.
        equal = true;
    } else if (a->Kind() == PsKindOperator && b->Kind() == PsKindOperator) {
        // The same operator, or a copy of it (a copy has no registered name).
        equal = a.get() == b.get() || (typeid(*a) == typeid(*b) && (a->TextView().empty() || b->TextView().empty() ||
                                                                    a->TextView() == b->TextView()));
    } else {
        equal = a.get() == b.get();
    }
    PsPushBool(vm, equal != negate);
    return true;
}

template <class BoolOp, class IntOp> bool Logical(CZR_PostscriptVM& vm, BoolOp boolOp, IntOp intOp)
{
    PsObjectRef b, a;
    if (!PsPopTwo(vm, a, b))
        return false;
    if (PsIsBoolean(a.get()) && PsIsBoolean(b.get())) {
        PsPushBool(vm, boolOp(a->GetInt() != 0, b->GetInt() != 0));
        return true;
    }
    // Only the upper operand is tested: true 5 and gives 1, 5 true and fails.
    if (!b->IsNumber())
        return PsTypeCheck(vm);
    PsPushInt(vm, Wrap(intOp(static_cast<uint32_t>(PsIntOf(*a)), static_cast<uint32_t>(PsIntOf(*b)))));
    return true;
}

} // namespace

NUBO_PS_EXECUTE(Add)
{
    return Arithmetic(
        vm, [](uint32_t x, uint32_t y) { return x + y; }, [](double x, double y) { return x + y; });
}

NUBO_PS_EXECUTE(Sub)
{
    return Arithmetic(
        vm, [](uint32_t x, uint32_t y) { return x - y; }, [](double x, double y) { return x - y; });
}

NUBO_PS_EXECUTE(Mul)
{
    return Arithmetic(
        vm, [](uint32_t x, uint32_t y) { return x * y; }, [](double x, double y) { return x * y; });
}

NUBO_PS_EXECUTE(Div)
{
    PsObjectRef a, b;
    if (!PopTwoNumbers(vm, a, b))
        return false;
    PsPushRealResult(vm, a, b, PsRealOf(*a) / PsRealOf(*b));
    return true;
}

NUBO_PS_EXECUTE(IDiv)
{
    return IntegerDivision(vm, [](int32_t x, int32_t y) { return x / y; });
}

NUBO_PS_EXECUTE(Mod)
{
    return IntegerDivision(vm, [](int32_t x, int32_t y) { return x % y; });
}

NUBO_PS_EXECUTE(Exp)
{
    PsObjectRef a, b;
    if (!PopTwoNumbers(vm, a, b))
        return false;
    PsPushReal(vm, std::pow(a->GetReal(), b->GetReal()));
    return true;
}

NUBO_PS_EXECUTE(Atan)
{
    PsObjectRef num, den;
    if (!PopTwoNumbers(vm, num, den))
        return false;
    double angle = std::atan2(num->GetReal(), den->GetReal()) * kRadiansToDegrees;
    if (angle < 0)
        angle += 360.0;
    PsPushReal(vm, angle + 0.0);
    return true;
}

NUBO_PS_EXECUTE(Abs)
{
    return KindPreserving(
        vm, [](int32_t v) { return v < 0 ? Wrap(0u - static_cast<uint32_t>(v)) : v; },
        [](double v) { return std::fabs(v); });
}

NUBO_PS_EXECUTE(Neg)
{
    return KindPreserving(
        vm, [](int32_t v) { return Wrap(0u - static_cast<uint32_t>(v)); }, [](double v) { return -v; });
}

NUBO_PS_EXECUTE(Ceiling)
{
    return RealFunction(vm, [](double v) { return std::ceil(v); });
}

NUBO_PS_EXECUTE(Floor)
{
    return RealFunction(vm, [](double v) { return std::floor(v); });
}

NUBO_PS_EXECUTE(Round)
{
    return KindPreserving(
        vm, [](int32_t v) { return v; }, [](double v) { return std::floor(v + 0.5); });
}

NUBO_PS_EXECUTE(Truncate)
{
    // Through a 32-bit integer, saturating outside its range.
    return KindPreserving(
        vm, [](int32_t v) { return v; }, [](double v) { return static_cast<double>(PsTruncateToInt(v)); });
}

NUBO_PS_EXECUTE(Sqrt)
{
    return RealFunction(vm, [](double v) { return std::sqrt(v); });
}

NUBO_PS_EXECUTE(Ln)
{
    return RealFunction(vm, [](double v) { return std::log(v); });
}

NUBO_PS_EXECUTE(Log)
{
    return RealFunction(vm, [](double v) { return std::log10(v); });
}

NUBO_PS_EXECUTE(Sin)
{
    return RealFunction(vm, [](double v) { return std::sin(v * kDegreesToRadians); });
}

NUBO_PS_EXECUTE(Cos)
{
    return RealFunction(vm, [](double v) { return std::cos(v * kDegreesToRadians); });
}

NUBO_PS_EXECUTE(Rand)
{
    PsPushInt(vm, vm.NextRandom());
    return true;
}

NUBO_PS_EXECUTE(Rrand)
{
    PsPushInt(vm, vm.NextRandom());
    return true;
}

NUBO_PS_EXECUTE(Srand)
{
    PsObjectRef n;
    if (!PopNumber(vm, n))
        return false;
    vm.SeedRandom(n->GetInt());
    return true;
}

NUBO_PS_EXECUTE(Eq)
{
    return Equal(vm, false);
}

NUBO_PS_EXECUTE(Ne)
{
    return Equal(vm, true);
}

NUBO_PS_EXECUTE(Ge)
{
    return Relational(vm, [](int c) { return c >= 0; });
}

NUBO_PS_EXECUTE(Gt)
{
    return Relational(vm, [](int c) { return c > 0; });
}

NUBO_PS_EXECUTE(Le)
{
    return Relational(vm, [](int c) { return c <= 0; });
}

NUBO_PS_EXECUTE(Lt)
{
    return Relational(vm, [](int c) { return c < 0; });
}

NUBO_PS_EXECUTE(And)
{
    return Logical(
        vm, [](bool x, bool y) { return x && y; }, [](uint32_t x, uint32_t y) { return x & y; });
}

NUBO_PS_EXECUTE(Or)
{
    return Logical(
        vm, [](bool x, bool y) { return x || y; }, [](uint32_t x, uint32_t y) { return x | y; });
}

NUBO_PS_EXECUTE(Xor)
{
    return Logical(
        vm, [](bool x, bool y) { return x != y; }, [](uint32_t x, uint32_t y) { return x ^ y; });
}

NUBO_PS_EXECUTE(Not)
{
    PsObjectRef n = PsPop(vm);
    if (!n)
        return PsUnderflow(vm);
    if (n->Kind() == PsKindInteger)
        PsPushInt(vm, ~n->GetInt());
    else if (n->Kind() == PsKindBoolean)
        PsPushBool(vm, n->GetInt() == 0);
    else
        return PsTypeCheck(vm);
    return true;
}

NUBO_PS_EXECUTE(BitShift)
{
    PsObjectRef value, shift;
    if (!PopTwoNumbers(vm, value, shift))
        return false;
    int32_t v = value->GetInt();
    int64_t s = shift->GetInt();
    if (s > 0)
        PsPushInt(vm, Wrap(static_cast<uint32_t>(v) << (s % 32)));
    else
        PsPushInt(vm, v >> ((-s) % 32));
    return true;
}

NUBO_PS_EXECUTE(True)
{
    PsPushBool(vm, true);
    return true;
}

NUBO_PS_EXECUTE(False)
{
    PsPushBool(vm, false);
    return true;
}
