# A quarterly report written with officer's RTF document: a header and footer with page fields, a chart,
# a landscape section and one in two columns.
library(officer)
args <- commandArgs(trailingOnly = TRUE)
plain <- fp_text(font.size = 11, font.family = "Arial")
bold <- update(plain, bold = TRUE)
title <- update(plain, font.size = 16, bold = TRUE, color = "#1F4E79")
marked <- update(plain, italic = TRUE, color = "#C00000")
head <- block_list(fpar(ftext("Kroxa Etiketten GmbH \u2014 Quartalsbericht 1/2024", plain),
                        fp_p = fp_par(text.align = "right")))
foot <- block_list(fpar(ftext("Seite ", plain), run_word_field("PAGE", prop = plain), ftext(" von ", plain),
                        run_word_field("NUMPAGES", prop = plain), fp_p = fp_par(text.align = "center")))
portrait <- prop_section(page_size = page_size(orient = "portrait"), type = "nextPage",
                         header_default = head, footer_default = foot)
doc <- rtf_doc(def_sec = portrait)
doc <- rtf_add(doc, fpar(ftext("Bericht \u00fcber das erste Quartal 2024", title),
                         fp_p = fp_par(text.align = "center", padding.bottom = 12)))
doc <- rtf_add(doc, fpar(ftext("Der Umsatz stieg um 12 % auf 48.300 \u20ac. Die Gr\u00f6\u00dfe L7160 ", plain),
                         ftext("verkaufte sich am besten", marked), ftext(", gefolgt von ", plain),
                         ftext("3475", bold), ftext(".", plain), fp_p = fp_par(text.align = "justify")))
doc <- rtf_add(doc, fpar(external_img(src = "../pictures/chart.png", width = 2.1, height = 1.6),
                         fp_p = fp_par(text.align = "center")))
doc <- rtf_add(doc, fpar(ftext("Abbildung 1: Verkaufte Bogen je Monat", update(plain, font.size = 9, italic = TRUE)),
                         fp_p = fp_par(text.align = "center")))
doc <- rtf_add(doc, block_section(portrait))
doc <- rtf_add(doc, fpar(ftext("Filialen", title)))
doc <- rtf_add(doc, fpar(ftext("K\u00f6ln: 18.200 \u20ac; M\u00fcnchen: 15.900 \u20ac.", plain)))
doc <- rtf_add(doc, fpar(run_columnbreak(), ftext("\u0141\u00f3d\u017a: 8.100 z\u0142; \u0391\u03b8\u03ae\u03bd\u03b1: 3.400 \u20ac; ",
                                               plain),
                         ftext("\u041c\u043e\u0441\u043a\u0432\u0430: 2.700 \u20ac.", plain)))
doc <- rtf_add(doc, block_section(prop_section(page_size = page_size(orient = "portrait"), type = "nextPage",
                                               section_columns = section_columns(widths = c(3, 3)),
                                               header_default = head, footer_default = foot)))
doc <- rtf_add(doc, fpar(ftext("Anhang: Preise im Jahresvergleich", title)))
doc <- rtf_add(doc, fpar(ftext("2023: 0,11 \u20ac je Bogen \u2014 2024: 0,12 \u20ac je Bogen.", plain)))
doc <- rtf_add(doc, block_section(prop_section(page_size = page_size(orient = "landscape"), type = "nextPage",
                                               header_default = head, footer_default = foot)))
print(doc, target = args[1])
