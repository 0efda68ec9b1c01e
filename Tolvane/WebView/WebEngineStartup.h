#pragma once

// Process-wide choices for the web engine, made once in main() before the QApplication exists. The
// engine itself is a module loaded only when the first page is shown, but these must be made before
// the application object: one graphics context shared across windows (without it the late-loaded
// engine crashes on X11), and software compositing.
//
// Pages are composited in software, not through OpenGL: otherwise merely linking the web engine makes
// the application create an OpenGL context at start-up, which loads the whole Mesa stack (tens of
// megabytes) into a program that sits idle in the tray all day, and showing a page costs more again.
// The hosted sites are text pages; software compositing draws them at no visible cost. Setting
// TOLVANE_WEB_GPU=1 in the environment keeps the hardware path.
//
// Without the debug switch (TOLVANE_DEBUG) the engine is also kept quiet on the terminal.
namespace WebEngineStartup
{

void prepareBeforeApplication();

} // namespace WebEngineStartup
