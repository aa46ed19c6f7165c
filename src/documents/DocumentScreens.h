#pragma once

namespace platform {
class Storyboard;
}

// The documents area: the history browser and its pages, the document viewer, the pending list
// and the QR label screens, with the segues that lead into them.
void registerDocumentScreens(platform::Storyboard &storyboard);

namespace documentscreens {
// Screens
inline constexpr char historial[] = "Historial2";
inline constexpr char enterpriseSearch[] = "EnterpriseSearch";
inline constexpr char serviceSearch[] = "ServiceSearch";
inline constexpr char visorSearch[] = "VisorSearch";
inline constexpr char historialViewer[] = "HistorialViewer";
inline constexpr char pendientes[] = "Pendientes";
inline constexpr char qrScanner[] = "QrScanner";
inline constexpr char qrTable[] = "QrTable";
inline constexpr char qrRegister[] = "QrRegister";
// Segues
inline constexpr char toHistorial[] = "Historial";
inline constexpr char toQrCam[] = "ToQrCam";
inline constexpr char toPendientes[] = "Pendientes";
inline constexpr char envPend[] = "EnvPend";
inline constexpr char toTableView[] = "ToTableView";
inline constexpr char qrTableToPDF[] = "QrTableToPDF";
} // namespace documentscreens
