#pragma once

class QLineEdit;
class QPlainTextEdit;

// On X11 the text selected in a line edit or a text box is offered to every program as the
// primary selection (pasted with the middle button), past the clipboard's clearing and without
// the mark that keeps clipboard managers from storing it. A field that shows a secret in clear
// is kept out of it: whatever is selected in the field is taken back from the primary
// selection the moment the field puts it there, before any other program can ask for it.
void keepOutOfPrimarySelection(QLineEdit* field);
void keepOutOfPrimarySelection(QPlainTextEdit* field);
