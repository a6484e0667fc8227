#include "document/services/ProjectInfo.h"

void CZR_NuboProjectInfo::Reset()
{
    cutType = 0;
    for (WideStringBuffer* text : {&title, &category, &description, &email, &website, &notes, &author})
        text->Assign(u"");
    for (WideStringBuffer& keyword : keywords)
        keyword.Assign(u"");
    projectId = 0;
    ClearAttachments();
    helpKind = 0;
    helpText.Assign(u"");
    ClearHelpFiles();
    firstPath.Set(u"");
}

bool CZR_NuboProjectInfo::HasNotes() const
{
    return !title.IsEmpty() || !notes.IsEmpty() || !email.IsEmpty() || !website.IsEmpty() || !author.IsEmpty();
}

void CZR_NuboProjectInfo::ClearAttachments()
{
    std::unique_ptr<CZR_NuboProjectAttachment> kept;
    for (auto& entry : attachments)
        if (entry && entry->keep)
            kept = std::move(entry);
    attachments.clear();
    if (kept)
        attachments.push_back(std::move(kept));
}
