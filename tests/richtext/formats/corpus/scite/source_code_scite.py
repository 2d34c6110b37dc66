# Preisliste für Etiketten: Größe, Menge, Preis (€)
# Łódź — Αθήνα — Москва
PRICES = {"70×37 mm": 12.50, "105×48 mm": 14.90}


def total(size: str, count: int) -> float:
    """Gibt den Preis zurück — Rabatt ab 1000 Stück."""
    price = PRICES[size] * count / 100
    return price * 0.9 if count >= 1000 else price  # {Klammern} und \\Backslash
