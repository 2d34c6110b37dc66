/* Etikett drucken: Größe 70×37 mm, Preis 0,12 £ */
#include <stdio.h>

int main(void)
{
	const char *text = "Grüße {aus} \\ Köln";
	for (int i = 0; i < 3; i++)
		printf("%d: %s\n", i, text);
	return 0;
}
