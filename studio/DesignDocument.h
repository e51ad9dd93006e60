#pragma once
// The design being edited, changed only through steps on its undo stack. A gesture (a drag, a slider held, a
// spin box stepped) passes one gesture number to each of its changes, and they merge into one step.

#include "Design.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

namespace studio {

class DesignDocument : public QObject {
    Q_OBJECT

public:
    explicit DesignDocument(ButtonDesign design = {}, QObject* parent = nullptr);

    const ButtonDesign& Design() const { return FDesign; }
    QUndoStack& UndoStack() { return FUndoStack; }

    // A new gesture number (never 0; 0 means "a step of its own").
    int BeginGesture() { return ++FLastGesture; }

    // Each returns the index the stop has afterwards (AddStop, MoveStop) or whether anything changed.
    size_t AddStop(EButtonState look, int32_t position);
    size_t MoveStop(EButtonState look, size_t index, int32_t position, int gesture = 0);
    bool RemoveStop(EButtonState look, size_t index, int gesture = 0);
    bool SetStopColor(EButtonState look, size_t index, TColor color, int gesture = 0);
    void SetHorizontal(EButtonState look, bool horizontal);
    void SetFrameColor(EButtonState look, TColor color, int gesture = 0);
    void ResetToNormal(EButtonState look);
    void CopyFrom(EButtonState look, EButtonState from);
    void SetOptions(const ButtonOptions& options, int gesture = 0);
    // Replaces the whole design (a preset) as one step.
    void SetDesign(const ButtonDesign& design, const QString& text);
    // Starts over with `design` (a file opened): no steps to undo.
    void Load(const ButtonDesign& design);

signals:
    // After every change, undo and redo included.
    void Changed();

private:
    friend class DesignCommand;
    void Apply(const ButtonDesign& design);
    // Pushes one step from the current design to `after`; a step that changes nothing is not kept.
    void Push(const ButtonDesign& after, const QString& text, int gesture);

    ButtonDesign FDesign;
    QUndoStack FUndoStack;
    int FLastGesture = 0;
};

} // namespace studio
