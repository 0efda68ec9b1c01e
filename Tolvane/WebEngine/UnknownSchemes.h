#pragma once

class QWebEnginePage;

// Pages never make the engine hand an address to the desktop (which would start whatever program
// owns the scheme): an address of a scheme the engine does not know itself is dropped at once. (Letting
// such addresses through to the navigation check instead made the engine crash now and then.) Every
// page the module makes is set up so.
void refuseUnknownSchemes(QWebEnginePage* page);
