"""The five hint screenshots: an invented network adapter's driver settings, in two themes."""
from .controls import adapter_glyph, combobox, dropdown, listbox, spin_edit
from .paint import Canvas
from .theme_blue import BlueTheme
from .theme_classic import ClassicTheme

ADAPTER_TITLE = "Gigabit Network Adapter Properties"
TABS = ["General", "Advanced", "Driver", "Details", "Power Management"]
ADVANCED = 1
INTRODUCTION = ("These settings are offered by the adapter's driver. Select a property on the left, "
                "then choose its value on the right.")
PROPERTIES = [
    "Adaptive Inter-Frame Spacing", "Energy Efficient Ethernet", "Flow Control", "Header Data Split",
    "Interrupt Moderation", "Interrupt Moderation Rate", "IPv4 Checksum Offload", "Jumbo Packet",
    "Large Send Offload (IPv4)", "Large Send Offload (IPv6)", "Link Speed & Duplex",
    "Locally Administered Address", "Log Link State Event", "Performance Options", "Priority & VLAN",
    "Receive Side Scaling", "Receive Side Scaling Queues", "TCP Checksum Offload (IPv4)",
    "TCP Checksum Offload (IPv6)", "UDP Checksum Offload (IPv4)", "UDP Checksum Offload (IPv6)",
    "Wait for Link",
]
PACKET_SIZES = ["Disabled", "4088 Bytes", "9014 Bytes", "16128 Bytes"]
PERFORMANCE = ["Adaptive Inter-Frame Spacing", "Flow Control", "Interrupt Moderation Rate",
               "Receive Buffers", "Transmit Buffers"]
BUTTON = (75, 23)
VALUE_HEIGHT = 21


def _dialog_buttons(canvas, theme, client, margin=7):
    x, y, w, h = client
    top = y + h - margin - BUTTON[1]
    right = x + w - margin
    theme.button(canvas, (right - 2 * BUTTON[0] - 6, top, *BUTTON), "OK", default=True)
    theme.button(canvas, (right - BUTTON[0], top, *BUTTON), "Cancel")
    return top


def _advanced_tab(theme, height, selected, paint_value, first=0):
    canvas = Canvas(400, height, theme.face)
    client = theme.window(canvas, (0, 0, 400, height), ADAPTER_TITLE, adapter_glyph)
    x, y, w, _ = client
    buttons_top = _dialog_buttons(canvas, theme, client)
    px, py, pw, ph = theme.tabs(canvas, (x + 6, y + 7, w - 12, buttons_top - y - 14), TABS, ADVANCED)
    top = canvas.paragraph(px + 10, py + 10, pw - 20, INTRODUCTION, theme.text) + 8
    canvas.text(px + 10, top, "Property:", theme.text)
    list_height = py + ph - top - 28
    listbox(canvas, theme, (px + 10, top + 18, 206, list_height), PROPERTIES, PROPERTIES.index(selected), first)
    canvas.text(px + 232, top, "Value:", theme.text)
    paint_value(canvas, theme, (px + 232, top + 18, pw - 246, VALUE_HEIGHT))
    return canvas.image


def _choice(text):
    return lambda canvas, theme, rect: combobox(canvas, theme, rect, text)


def _open_packet_sizes(canvas, theme, rect):
    combobox(canvas, theme, rect, PACKET_SIZES[2])
    x, y, w, h = rect
    dropdown(canvas, theme, (x, y + h, w, 2 + 16 * len(PACKET_SIZES)), PACKET_SIZES, 2)


def _properties_button(canvas, theme, rect):
    x, y, w, _ = rect
    theme.button(canvas, (x, y, 92, BUTTON[1]), "Properties...")
    canvas.paragraph(x, y + 34, w, "Tunes buffers and interrupt handling in a dialog of its own.", theme.grey_text)


def interrupt_moderation():
    return _advanced_tab(BlueTheme(), 476, "Interrupt Moderation", _choice("Enabled"))


def jumbo_packet():
    return _advanced_tab(BlueTheme(), 476, "Jumbo Packet", _open_packet_sizes)


def performance_options():
    return _advanced_tab(BlueTheme(), 476, "Performance Options", _properties_button, first=4)


def rss_queues():
    return _advanced_tab(ClassicTheme(), 477, "Receive Side Scaling Queues", _choice("4 Queues"), first=4)


def performance_buffers():
    theme = BlueTheme()
    canvas = Canvas(385, 311, theme.face)
    client = theme.window(canvas, (0, 0, 385, 311), "Performance Options", adapter_glyph)
    x, y, w, _ = client
    canvas.text(x + 10, y + 10, "Adjust how the adapter uses buffers and interrupts.", theme.text)
    canvas.text(x + 10, y + 34, "Property:", theme.text)
    listbox(canvas, theme, (x + 10, y + 52, 206, 2 + 16 * len(PERFORMANCE)), PERFORMANCE, 3)
    canvas.text(x + 230, y + 34, "Value:", theme.text)
    spin_edit(canvas, theme, (x + 230, y + 52, 90, VALUE_HEIGHT), "2048")
    canvas.text(x + 230, y + 78, "80 to 4096", theme.grey_text)
    canvas.text(x + 10, y + 146, "Receive Buffers", theme.text, bold=True)
    canvas.paragraph(x + 10, y + 164, w - 20,
                     "Sets how many buffers the adapter keeps for incoming packets. More buffers take more "
                     "memory but lose fewer packets when the system is busy.", theme.text)
    _dialog_buttons(canvas, theme, client)
    return canvas.image
