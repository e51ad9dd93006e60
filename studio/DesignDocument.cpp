/*
 * Edits a button design in steps that can be undone. An edit copies the current design, changes
 * the copy and hands it to Push, which wraps the old and new design in a command. The undo stack
 * runs that command's redo at once, so Apply, called from there, is what stores the design and
 * emits Changed; undo takes the same path with the earlier design. Load empties the stack and
 * calls Apply directly.
 */
#include "DesignDocument.h"

#include <QUndoCommand>

namespace studio {

// Every step is the design before and after: small (five looks of a few stops), and undo cannot drift.
class DesignCommand : public QUndoCommand {
public:
    static constexpr int kGestureId = 1;

    DesignCommand(DesignDocument& document, ButtonDesign before, ButtonDesign after, const QString& text,
                  int gesture)
        : QUndoCommand(text), FDocument(document), FBefore(std::move(before)), FAfter(std::move(after)),
          FGesture(gesture)
    {
    }

    // QUndoStack tries to merge two commands only when their ids are equal and not -1, so a
    // command with gesture 0 is never merged.
    int id() const override { return FGesture ? kGestureId : -1; }

    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = dynamic_cast<const DesignCommand*>(other);
        // All gestures share one id, so their numbers tell them apart: a change of gesture 4 after
        // one of gesture 3 becomes a new step.
        if (!next || next->FGesture != FGesture) return false;
        // FBefore stays as it is: moves from 10 to 20 and from 20 to 30 become one step that
        // undoes to 10.
        FAfter = next->FAfter;
        // A drag that ends where it began leaves no step.
        setObsolete(FAfter == FBefore);
        return true;
    }

    void redo() override { FDocument.Apply(FAfter); }
    void undo() override { FDocument.Apply(FBefore); }

private:
    DesignDocument& FDocument;
    ButtonDesign FBefore, FAfter;
    int FGesture;
};

DesignDocument::DesignDocument(ButtonDesign design, QObject* parent) : QObject(parent), FDesign(std::move(design))
{
}

void DesignDocument::Apply(const ButtonDesign& design)
{
    FDesign = design;
    emit Changed();
}

void DesignDocument::Push(const ButtonDesign& after, const QString& text, int gesture)
{
    if (after == FDesign) return;
    // The stack takes ownership and calls redo before push returns, so FDesign already holds the
    // new design afterwards.
    FUndoStack.push(new DesignCommand(*this, FDesign, after, text, gesture));
}

size_t DesignDocument::AddStop(EButtonState look, int32_t position)
{
    ButtonDesign after = FDesign;
    const size_t index = studio::AddStop(after.Look(look), position);
    Push(after, tr("Add stop"), 0);
    return index;
}

size_t DesignDocument::MoveStop(EButtonState look, size_t index, int32_t position, int gesture)
{
    ButtonDesign after = FDesign;
    const size_t moved = studio::MoveStop(after.Look(look), index, position);
    Push(after, tr("Move stop"), gesture);
    return moved;
}

bool DesignDocument::RemoveStop(EButtonState look, size_t index, int gesture)
{
    ButtonDesign after = FDesign;
    if (!studio::RemoveStop(after.Look(look), index)) return false;
    Push(after, tr("Remove stop"), gesture);
    return true;
}

bool DesignDocument::SetStopColor(EButtonState look, size_t index, TColor color, int gesture)
{
    ButtonDesign after = FDesign;
    if (!studio::SetStopColor(after.Look(look), index, color)) return false;
    Push(after, tr("Stop colour"), gesture);
    return true;
}

void DesignDocument::SetHorizontal(EButtonState look, bool horizontal)
{
    ButtonDesign after = FDesign;
    after.Look(look).Horizontal = horizontal;
    Push(after, tr("Direction"), 0);
}

void DesignDocument::SetFrameColor(EButtonState look, TColor color, int gesture)
{
    ButtonDesign after = FDesign;
    after.Look(look).Frame = color;
    Push(after, tr("Frame colour"), gesture);
}

void DesignDocument::ResetToNormal(EButtonState look)
{
    CopyFrom(look, lustrel::bsNormal);
}

void DesignDocument::CopyFrom(EButtonState look, EButtonState from)
{
    ButtonDesign after = FDesign;
    after.Look(look) = FDesign.Look(from);
    Push(after, from == lustrel::bsNormal ? tr("Reset to normal") : tr("Copy look"), 0);
}

void DesignDocument::SetOptions(const ButtonOptions& options, int gesture)
{
    ButtonDesign after = FDesign;
    after.Options = options;
    Push(after, tr("Options"), gesture);
}

void DesignDocument::Load(const ButtonDesign& design)
{
    // Steps hold whole designs, so one left here would bring the previous design back on undo.
    FUndoStack.clear();
    Apply(design);
}

void DesignDocument::SetDesign(const ButtonDesign& design, const QString& text)
{
    Push(design, text, 0);
}

} // namespace studio
