/*
 * Drives a run from the opened file to its end: tokens come from the scanner one by one,
 * structured comments steer nested sections, and everything else is executed against the operand
 * and dictionary stacks. Executable names are resolved through the dictionary stack, and their
 * values may execute further objects in turn. All of this draws on one work counter, whose cheap
 * test in CountWork leads to CheckLimits; once Abort has been called, each later count fails and
 * the nested calls unwind. A context runs one file, and limits are to be set before that.
 */
#include "postscript/PostscriptVM.h"

#include "postscript/PostscriptVM_GState.h"
#include "postscript/PostscriptVM_Operator.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>

namespace {

// Hands the reference over without changing its count: Detach gives it up and Adopt takes it. The
// kind is not checked, so callers test it first.
template <class T> PsRef<T> StaticCast(PsObjectRef&& object)
{
    return PsRef<T>::Adopt(static_cast<T*>(object.Detach()));
}

// An empty token answers false, so the result alone does not tell the end of the file from another
// token.
bool IsStructuredComment(const PsObjectRef& token, int32_t code)
{
    return token && token->Kind() == PsKindStructuredComment &&
           static_cast<const CZR_PostscriptVM_Object_CommentStructured*>(token.get())->Code() == code;
}

} // namespace

CZR_PostscriptVM::CZR_PostscriptVM()
    : m_heap(m_limits.memory), m_scanner(this), m_gstates(std::make_unique<CZR_PostscriptVM_GStateStack>())
{
    // The member initialisers have given the heap its budget only; this call passes the depth
    // limits on to the two stacks.
    SetLimits(m_limits);
    // Each stack gets the address of m_nextCheck. An overflow clears it, so the next CountWork
    // goes into CheckLimits at once and no push needs to report a result.
    m_operandStack.SetOverflowAlarm(&m_nextCheck);
    m_dictStack.SetOverflowAlarm(&m_nextCheck);
}

CZR_PostscriptVM::~CZR_PostscriptVM()
{
    // The scanner lets go of the file first; the file itself belongs to the caller.
    m_scanner.SetFile(nullptr);
    m_operandStack.Clear();
    CleanUp();
    m_header.reset();
    // What only reference cycles kept alive goes now.
    m_heap.BreakCycles();
}

void CZR_PostscriptVM::SetLimits(const CZR_PostscriptVM_Limits& limits)
{
    // The constructor passes m_limits itself, which makes this a harmless self-assignment. The
    // work limit is not passed on anywhere, as CheckLimits reads it from here.
    m_limits = limits;
    m_heap.Account()->budget = limits.memory;
    m_operandStack.SetDepthLimit(limits.operandDepth);
    m_dictStack.SetDepthLimit(limits.dictionaryDepth);
}

bool CZR_PostscriptVM::PageBox(double* box) const
{
    // Filled with the default page first, so the box is usable even when the result is false.
    box[0] = 0, box[1] = 0, box[2] = kPsDefaultPageWidth, box[3] = kPsDefaultPageHeight;
    const CZR_PostscriptVM_DocumentHeader* header = m_header.get();
    if (!header)
        return false;
    // The precise box wins if it has a positive size. The comparisons reject NaN and the initial
    // zeros, but an infinite corner could pass them, hence the isfinite tests.
    if (header->hiResUrx > header->hiResLlx && header->hiResUry > header->hiResLly && std::isfinite(header->hiResLlx) &&
        std::isfinite(header->hiResLly) && std::isfinite(header->hiResUrx) && std::isfinite(header->hiResUry)) {
        box[0] = header->hiResLlx, box[1] = header->hiResLly, box[2] = header->hiResUrx, box[3] = header->hiResUry;
        return true;
    }
    if (header->urx > header->llx && header->ury > header->lly) {
        box[0] = header->llx, box[1] = header->lly, box[2] = header->urx, box[3] = header->ury;
        return true;
    }
    return false;
}

void CZR_PostscriptVM::Trace(const char* format, ...)
{
    if (!m_traceSink)
        return;
    // A longer message is cut to 511 characters; vsnprintf terminates it in either case.
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_traceSink(text, m_client);
}

int32_t CZR_PostscriptVM::NextRandom()
{
    // Unsigned arithmetic, so the product wraps without undefined behaviour. From the initial
    // state 1 it gives 2745024, whose upper half makes the first number 41.
    m_randomState = m_randomState * 214013u + 2531011u;
    return static_cast<int32_t>((m_randomState >> 16) & 0x7FFF);
}

bool CZR_PostscriptVM::CheckLimits()
{
    // Reaching the work limit exactly is still allowed; one unit more ends the run. An aborted run
    // skips the test, so Abort is not repeated.
    if (!m_aborted &&
        (m_work > m_limits.work || m_heap.Exhausted() || m_operandStack.Overflowed() || m_dictStack.Overflowed()))
        Abort();
    // Full checks come about 256 units apart, and closer near the end: with a limit of 1000 and
    // 900 units done, the next is due at 1001, the first count that is too high.
    m_nextCheck = m_work + 256 < m_limits.work ? m_work + 256 : m_limits.work + 1;
    // Once ended, every count comes back here (and fails).
    if (m_aborted)
        m_nextCheck = 0;
    return !m_aborted;
}

bool CZR_PostscriptVM::ReserveMemory(size_t bytes)
{
    // Only asks whether the bytes would fit and charges nothing itself.
    if (m_heap.Account()->CanCharge(bytes))
        return true;
    Abort();
    return false;
}

void CZR_PostscriptVM::Abort()
{
    // From here every execution fails at once, so running procedures and loops unwind, and
    // every section ends: the run returns false with PsStatusLimitCheck.
    m_aborted = true;
    m_nextCheck = 0;
    m_status = PsStatusLimitCheck;
    m_running = false;
}

// Runs at the end of RunFile and once more in the destructor, so every step here has to bear being
// repeated. Early returns from RunFile leave it to the destructor.
void CZR_PostscriptVM::CleanUp()
{
    m_dictStack.Clear();
    m_halftones.Clear();
    m_resources.Clear();
    m_gstates->ReleaseAll();
}

CZR_PostscriptVM_GState& CZR_PostscriptVM::CurrentGState()
{
    return m_gstates->CurrentGState();
}

bool CZR_PostscriptVM::Run(FILE* file)
{
    m_status = PsStatusOk;
    // Tested before m_ran is set, so a null file does not use up the one run. A second call
    // returns false with the status reset to PsStatusOk.
    if (!file || m_ran)
        return false;
    m_ran = true;
    // PsNew is given no heap, so the scope has to be open before the run creates its first object,
    // and it stays open while a failed allocation is handled.
    PsHeap::Scope heapScope(m_heap);
    // The budget keeps a run far below what the machine has; should memory still run out,
    // the run fails instead of taking the program down.
    try {
        return RunFile(file);
    } catch (const std::bad_alloc&) {
        Abort();
        return false;
    }
}

bool CZR_PostscriptVM::RunFile(FILE* file)
{
    m_scanner.SetFile(file);
    m_header = std::make_unique<CZR_PostscriptVM_DocumentHeader>();
    if (!ReadHeader()) {
        m_header.reset();
        if (!m_readWithoutHeader || !m_scanner.RewindToText())
            return false;
        // A fresh header without boxes: anything read before the failed attempt gave up is
        // dropped, and PageBox falls back to the default page.
        m_header = std::make_unique<CZR_PostscriptVM_DocumentHeader>();
    }
    m_dictStack.Setup();
    auto illustrator = PsNew<CZR_PostscriptVM_Object_DictAi>();
    illustrator->Populate();
    // Pushed after Setup, so it lies above the dictionaries placed there and its names are found
    // before theirs.
    m_dictStack.Push(std::move(illustrator));
    m_halftones.Setup();
    m_resources.Setup();
    m_dictLiteralDepth = 0;
    m_running = true;

    bool failed = false;
    for (;;) {
        PsObjectRef token = m_scanner.Next();
        // The file ran out before %%EOF or %%Trailer stopped the run. This counts as an underflow,
        // unless an abort has already set its own status.
        if (!token) {
            if (!m_aborted)
                m_status = PsStatusUnderflow;
            return false;
        }
        bool ok = token->Kind() == PsKindStructuredComment
                      ? HandleStructuredComment(StaticCast<CZR_PostscriptVM_Object_CommentStructured>(std::move(token)))
                      : Execute(std::move(token));
        // exit outside any loop ends nothing.
        if (!ok && m_exitRequested && m_status == PsStatusExit)
            ok = true;
        if (!ok) {
            failed = true;
            break;
        }
        // Cleared by %%Trailer, %%EOF and Abort, among others.
        if (!m_running)
            break;
    }
    CleanUp();
    if (m_aborted)
        return false;
    // A failure with the status still at PsStatusOk is a normal end. When %%EOF comes inside a
    // page, RunSection returns false because m_running was cleared, although nothing went wrong.
    return !failed || m_status == PsStatusOk;
}

bool CZR_PostscriptVM::ReadHeader()
{
    if (!m_scanner.FindHeader())
        return false;
    // The header's comments end at %%EndComments or at the first token of the program, which the
    // run then starts with: a page that begins with numbers or a literal name (/x 100 def) keeps
    // them.
    for (;;) {
        PsObjectRef token = m_scanner.Next();
        // A file that ends within its header comments counts as having no header, and RunFile then
        // drops what was collected.
        if (!token)
            return false;
        if (token->Kind() != PsKindStructuredComment) {
            m_scanner.PushBack(std::move(token));
            return true;
        }
        auto* comment = static_cast<CZR_PostscriptVM_Object_CommentStructured*>(token.get());
        if (comment->Code() == PsCommentEndComments)
            return true;
        Trace("TAG: %s", std::string(comment->TextView()).c_str());
        const auto& arguments = comment->Arguments();
        // A box comment with a single argument in place of four numbers defers the box to the
        // trailer. ReadBoxComment, called next, ignores it for its argument count.
        if (arguments.size() == 1 &&
            (comment->TextView() == "%%BoundingBox:" || comment->TextView() == "%%HiResBoundingBox:"))
            m_header->boxesAtEnd = true; // (atend)
        ReadBoxComment(comment);
    }
}

void CZR_PostscriptVM::ReadBoxComment(const CZR_PostscriptVM_Object* object)
{
    const auto* comment = static_cast<const CZR_PostscriptVM_Object_CommentStructured*>(object);
    const auto& arguments = comment->Arguments();
    // Serves the header and the trailer alike, so a later box replaces an earlier one. An argument
    // that is not a number leaves its field as it was.
    if (arguments.size() != 4 || !m_header)
        return;
    if (comment->TextView() == "%%BoundingBox:") {
        int32_t* fields[4] = {&m_header->llx, &m_header->lly, &m_header->urx, &m_header->ury};
        for (int i = 0; i < 4; ++i) {
            if (arguments[i]->IsNumber())
                *fields[i] = arguments[i]->GetInt();
        }
    } else if (comment->TextView() == "%%HiResBoundingBox:") {
        double* fields[4] = {&m_header->hiResLlx, &m_header->hiResLly, &m_header->hiResUrx, &m_header->hiResUry};
        for (int i = 0; i < 4; ++i) {
            if (arguments[i]->IsNumber())
                *fields[i] = arguments[i]->GetReal();
        }
    }
}

namespace {

// Lowers the depth on every way out, including an exception such as std::bad_alloc passing
// through.
struct DepthScope {
    int32_t& depth;
    explicit DepthScope(int32_t& d) : depth(d) { ++depth; }
    ~DepthScope() { --depth; }
};

} // namespace

bool CZR_PostscriptVM::ExecuteName(CZR_PostscriptVM_Object* object, PsObjectRef* owned)
{
    // The cache belongs to the name object, so a name inside a loop or procedure pays for its
    // search once and reuses the entry until the epoch changes.
    PsLookupCache& cache = PsLookupCacheOf(object);
    CZR_PostscriptVM_Object* value = nullptr;
    CZR_PostscriptVM_Object_Dict* foundIn = nullptr;
    // The name's own text is only read when the remembered answer may be stale.
    if (cache.epoch == PsLookupEpoch() && cache.stack == &m_dictStack) {
        value = cache.entry->second.get();
        foundIn = cache.foundIn;
    } else {
        value = m_dictStack.Lookup(object->TextView(), cache, &foundIn);
        // Searching a deep dictionary stack is work too.
        if (const uint64_t work = m_dictStack.LastLookupWork(); work > 0 && !CountWork(work))
            return false;
    }
    if (!value) {
        // A name defined nowhere is searched for afresh each time it runs, down the whole stack
        // and the short names: charged as such, a loop of undefined names ends at the work limit
        // in proportion to what it costs.
        if (!CountWork(kMissingNameWork))
            return false;
        if (m_traceSink)
            Trace("--------- MISSING OP: %s", std::string(object->TextView()).c_str());
        // An undefined name is no error: it lands on the operand stack itself. The caller's
        // reference is moved if it was handed over, otherwise a new one is made.
        m_operandStack.PushEntry(owned ? std::move(*owned) : PsObjectRef::Share(object));
        return true;
    }
    if (m_traceSink)
        Trace("--------- execute: %s from %s", std::string(object->TextView()).c_str(),
              std::string(foundIn->TextView()).c_str());
    // Held while it runs: the value may redefine its own name.
    PsObjectRef held = PsObjectRef::Share(value);
    // A name that was handed over may be freed here, before its value runs, so neither object nor
    // its cache may be used below.
    if (owned)
        owned->Reset();
    bool result = held->Execute(*this);
    m_operandStack.OnChanged();
    return result;
}

bool CZR_PostscriptVM::Execute(PsObjectRef object)
{
    if (!object || !CountWork())
        return false;
    // Unlike the work limit this does not call Abort: the execution fails with PsStatusLimitCheck,
    // but later counts are not blocked by it.
    if (m_depth >= m_limits.executionDepth)
        return Fail(PsStatusLimitCheck);
    DepthScope depthScope(m_depth);

    int32_t kind = object->Kind();
    // A literal name such as /x is not executable and falls through to the push at the end, and so
    // does a procedure met directly, which waits there for an operator.
    if ((kind == PsKindName || kind == PsKindOperator) && object->Executable() == 1)
        return ExecuteName(object.get(), &object);
    if (kind == PsKindMark)
        return ExecuteMark(std::move(object));
    if (kind == PsKindComment || kind == PsKindStructuredComment)
        return true;
    m_operandStack.PushEntry(std::move(object));
    m_operandStack.OnChanged();
    return true;
}

bool CZR_PostscriptVM::ExecuteElement(CZR_PostscriptVM_Object* object)
{
    // ExecuteHeld is forced inline and itself calls this function for a procedure of one element;
    // an ordinary function here keeps that recursion from having to be inlined into itself.
    return ExecuteHeld(object);
}

bool CZR_PostscriptVM::ExecuteHeldSlow(CZR_PostscriptVM_Object* object)
{
    // ExecuteHeld has already counted the work and tested the depth, so neither is repeated here.
    int32_t kind = object->Kind();
    if ((kind == PsKindName || kind == PsKindOperator) && object->Executable() == 1) {
        DepthScope depthScope(m_depth);
        return ExecuteName(object, nullptr);
    }
    if (kind == PsKindMark) {
        DepthScope depthScope(m_depth);
        // ExecuteMark takes over a reference and may push it, while the running procedure keeps
        // its own; hence a second one.
        return ExecuteMark(PsObjectRef::Share(object));
    }
    if (kind == PsKindComment || kind == PsKindStructuredComment)
        return true;
    object->AddRef();
    m_operandStack.PushEntry(PsObjectRef::Adopt(object));
    m_operandStack.OnChanged();
    return true;
}

bool CZR_PostscriptVM::ExecuteMark(PsObjectRef mark)
{
    // This view may point into the mark, so it must not be read once a branch has reset or moved
    // the mark.
    std::string_view text = mark->TextView();
    if (text == "]") {
        mark.Reset();
        // The result is ignored: the array is still built, and the next count fails if the limit
        // was passed.
        CountWork(1 + static_cast<uint64_t>(m_operandStack.CountToMark()) / 8);
        PsRef<CZR_PostscriptVM_Object_Array> array = m_operandStack.PopToMark();
        if (!array)
            return Fail(PsStatusTypeCheck);
        m_operandStack.PushEntry(std::move(array));
        return true;
    }
    if (text == "<<") {
        ++m_dictLiteralDepth;
        m_operandStack.PushEntry(std::move(mark));
        return true;
    }
    if (text == ">>") {
        mark.Reset();
        // Dictionaries nest (a page's resources inside the page): the literal ends at the
        // nearest mark below, wherever an inner ">>" left the flag. As in PostScript, "<<" is a
        // mark like any other, so "mark ... >>" makes a dictionary too.
        int32_t depth = 0;
        // Walks down from the top, where Peek(0) is, and leaves the entries in place until a mark
        // is known to exist.
        const int32_t count = m_operandStack.Count();
        while (depth < count) {
            if (m_operandStack.Peek(depth)->Kind() == PsKindMark)
                break;
            ++depth;
        }
        if (!CountWork(1 + static_cast<uint64_t>(depth) / 8))
            return false;
        // Without a mark the ">>" does nothing, and the stack stays as it was.
        if (depth == count)
            return true;
        // A dictionary begun with a plain mark never raised the count, so it must not fall below
        // zero.
        if (m_dictLiteralDepth > 0)
            --m_dictLiteralDepth;
        auto dict = PsNew<CZR_PostscriptVM_Object_Dict>();
        for (;;) {
            // The value lies above its key, so pairs come off last to first: << /a 1 /b 2 >>
            // stores b and then a. The mark is popped by the same loop, and the dictionary takes
            // its place.
            PsObjectRef value = m_operandStack.PopEntry();
            if (!value || !CountWork())
                return false;
            if (value->Kind() == PsKindMark) {
                m_operandStack.PushEntry(std::move(dict));
                return true;
            }
            PsObjectRef key = m_operandStack.PopEntry();
            if (!key || !CountWork(static_cast<uint64_t>(key->Length()) / 64))
                return false;
            dict->PutObject(key.get(), std::move(value));
        }
    }
    // Other marks, "[" among them, stay on the stack until a closing bracket or a mark operator
    // looks for them.
    m_operandStack.PushEntry(std::move(mark));
    return true;
}

namespace {

// How far into a trailer its deferred boxes are looked for.
constexpr int kMaxTrailerTokens = 10000;

} // namespace

bool CZR_PostscriptVM::HandleStructuredComment(PsRef<CZR_PostscriptVM_Object_CommentStructured> comment)
{
    if (!comment)
        return false;
    // RunSection calls back into this function, so sections nest. Prolog, setup, defaults and
    // resource sections are run with recovery; an error on a page or in a layer is passed up
    // instead.
    switch (comment->Code()) {
    case PsCommentBeginProlog:
        return RunSection(PsCommentEndProlog, true);
    case PsCommentBeginResource:
        Trace("BeginResource: %s", std::string(comment->TextView()).c_str());
        return RunSection(PsCommentEndResource, true);
    case PsCommentBeginSetup:
        return RunSection(PsCommentEndSetup, true);
    case PsCommentPage:
        return RunSection(PsCommentPageTrailer, false);
    case PsCommentBeginPageSetup:
        return RunSection(PsCommentEndPageSetup, true);
    case PsCommentTrailer:
        // The trailer holds the boxes the header deferred to it; nothing after it runs.
        if (m_header && m_header->boxesAtEnd) {
            // Program tokens in the trailer are read but not executed, and the loop gives up after
            // kMaxTrailerTokens, so a long remainder cannot hold up the end of the run.
            for (int tokens = 0; tokens < kMaxTrailerTokens; ++tokens) {
                PsObjectRef token = m_scanner.Next();
                if (!token)
                    break;
                if (token->Kind() != PsKindStructuredComment)
                    continue;
                if (static_cast<CZR_PostscriptVM_Object_CommentStructured*>(token.get())->Code() == PsCommentEOF)
                    break;
                ReadBoxComment(token.get());
            }
        }
        m_running = false;
        return true;
    case PsCommentEOF:
        m_running = false;
        return true;
    case PsCommentBeginDefaults:
        return RunSection(PsCommentEndDefaults, true);
    case PsCommentIncludeResource:
        IncludeResource(*comment);
        return true;
    case PsCommentAiBeginLayer:
        return RunSection(PsCommentAiEndLayer, false);
    case PsCommentAiBeginRaster:
        // Raster data, non-printing parts and palettes are read past without being executed.
        return SkipSection(PsCommentAiEndRaster);
    case PsCommentAiBeginNonPrinting:
        return SkipSection(PsCommentAiEndNonPrinting);
    case PsCommentAiBeginPalette:
        return SkipSection(PsCommentAiEndPalette);
    default:
        if (comment->Code() == PsCommentOther)
            Trace("UNKNOWN: %s", std::string(comment->TextView()).c_str());
        return true;
    }
}

void CZR_PostscriptVM::IncludeResource(const CZR_PostscriptVM_Object_CommentStructured& comment)
{
    const auto& arguments = comment.Arguments();
    // Other resource types and a procset without a name are ignored. In "procset Name 1.0 0" the
    // second argument names the new, empty dictionary.
    if (arguments.size() < 2 || arguments[0]->GetText() != "procset")
        return;
    // The procedure set's own begin/end and lookups then find a dictionary of its name.
    m_dictStack.Push(PsNew<CZR_PostscriptVM_Object_Dict>(arguments[1]->GetText()));
}

bool CZR_PostscriptVM::RunSection(int32_t endCode, bool withRecovery)
{
    while (m_running) {
        PsObjectRef token = m_scanner.Next();
        if (!token)
            return false;
        if (token->Kind() == PsKindStructuredComment) {
            // The section's own end is tested first; any other structured comment may open a
            // section within this one.
            if (IsStructuredComment(token, endCode))
                return true;
            if (!HandleStructuredComment(StaticCast<CZR_PostscriptVM_Object_CommentStructured>(std::move(token))))
                return false;
            continue;
        }
        if (!Execute(std::move(token)))
            return withRecovery ? Recover() : false;
    }
    // The run was stopped inside the section. False makes each enclosing section return as well,
    // and RunFile judges the end by the status.
    return false;
}

bool CZR_PostscriptVM::Recover()
{
    while (m_running) {
        PsObjectRef token = m_scanner.Next();
        if (!token)
            return false;
        // The stopping points are the same whichever section failed: an error in the prolog skips
        // past %%EndProlog and the setup up to %%EndSetup. True then lets the run go on from
        // there.
        if (IsStructuredComment(token, PsCommentEndSetup) || IsStructuredComment(token, PsCommentEndPageSetup) ||
            IsStructuredComment(token, PsCommentEOF))
            return true;
    }
    return false;
}

// Only the given end code counts: comments that would open other sections are passed over, so
// nothing nests here. A file that ends first makes it fail.
bool CZR_PostscriptVM::SkipSection(int32_t endCode)
{
    while (m_running) {
        PsObjectRef token = m_scanner.Next();
        if (!token)
            return false;
        if (IsStructuredComment(token, endCode))
            return true;
    }
    return false;
}
