// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The end of a run that the person did not ask for: the session ends (SIGTERM,
// SIGHUP, SIGINT, the session manager's quit) or the display goes away. The
// best times of the run are saved then, exactly as a close saves them.
#pragma once

class TForm;

// From now on, until the form has closed, the end of the session runs the
// form's close handler once more and ends the event loop. A response under
// way is finished first, its boxes dismissed as if "OK" were pressed; no
// handler is re-entered. A close handler that fails then says so on stderr,
// and the run ends all the same.
void CloseFormWhenSessionEnds(TForm& form);

// The session is ending: finish the handler under way, then close for good.
// `exitCode` is what the event loop returns.
void EndSession(int exitCode);
