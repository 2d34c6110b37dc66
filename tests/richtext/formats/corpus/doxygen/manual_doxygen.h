/**
 * @mainpage Etikettendruck
 *
 * Diese Bibliothek druckt Etiketten für Gläser, Dosen und Kartons. Sie wurde in Köln und
 * Gdańsk entwickelt.
 *
 * @section einstieg Einstieg
 *
 * Ein Etikett entsteht in drei Schritten:
 * -# ein @ref kroxa::Etikett "Etikett" anlegen,
 * -# seine Größe mit kroxa::Etikett::setzeGroesse() setzen,
 * -# es mit kroxa::Drucker::drucke() drucken.
 *
 * @code
 * kroxa::Etikett e("Erdbeermarmelade");
 * e.setzeGroesse(70, 37);
 * kroxa::Drucker().drucke(e, 3);
 * @endcode
 *
 * @section formate Formate
 *
 * | Format | Breite | Höhe |
 * |--------|--------|------|
 * | L7160  | 63,5   | 38,1 |
 * | L7163  | 99,1   | 38,1 |
 *
 * @warning Der Drucker muss **eingeschaltet** sein; siehe @ref einstieg.
 */

#include <string>

/// Alles zum Etikettendruck.
namespace kroxa {

/**
 * @brief Ein Etikett mit Text und Größe.
 *
 * Die Größe gilt in Millimetern. Ein Etikett ohne Größe druckt der
 * Drucker im Format *L7160*.
 * @see Drucker
 */
class Etikett {
public:
    /// Legt ein Etikett mit dem Text @p text an.
    explicit Etikett(const std::string& text);

    /**
     * @brief Setzt die Größe.
     * @param breite Die Breite in mm (größer als 0).
     * @param hoehe Die Höhe in mm.
     * @return @c true, wenn die Größe passt.
     */
    bool setzeGroesse(int breite, int hoehe);

    /// Der Text des Etiketts, z.&nbsp;B. „Honig“.
    std::string text;
};

/// @brief Druckt Etiketten auf dem Standarddrucker.
class Drucker {
public:
    /**
     * Druckt @p kopien Kopien des Etiketts @p etikett.
     * @param etikett Das Etikett.
     * @param kopien Die Anzahl (1 bis 999).
     * @retval 0 gedruckt
     * @retval 1 kein Papier
     * @note Siehe Etikett::setzeGroesse().
     */
    int drucke(const Etikett& etikett, int kopien);
};

}  // namespace kroxa
