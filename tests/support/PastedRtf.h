#pragma once
// RTF texts as other programs put them on the clipboard, pasted by the
// edits of the table of edits and of the fuzz target of edits (small ones:
// the fuzz target pastes them often).

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 5> kPastedRtf{
    // the text of the issue, as LibreOffice copied it.
    R"rtf({\rtf1\ansi\deff3\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\froman\fprq2\fcharset2 Symbol;}{\f2\fswiss\fprq2\fcharset0 Arial;}{\f3\froman\fprq2\fcharset0 Liberation Serif{\*\falt Times New Roman};}{\f4\fnil\fprq0\fcharset0 Courier New;}{\f5\fswiss\fprq2\fcharset0 Liberation Sans{\*\falt Arial};}{\f6\fnil\fprq2\fcharset0 DejaVu Sans;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;\red0\green255\blue0;\red255\green0\blue255;\red255\green0\blue0;\red255\green255\blue0;\red255\green255\blue255;\red0\green0\blue128;\red0\green128\blue128;\red0\green128\blue0;\red128\green0\blue128;\red128\green0\blue0;\red128\green128\blue0;\red128\green128\blue128;\red192\green192\blue192;}
{\stylesheet{\s0\snext0\rtlch\af6\afs24\alang1081 \ltrch\lang1033\langfe2052\hich\af3\loch\nowidctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang1033\dbch\af6\langfe2052 Normal;}
{\s15\sbasedon0\snext16\rtlch\af6\afs28 \ltrch\hich\af5\loch\sb240\sa120\keepn\f5\fs28\dbch\af6 Heading;}
{\s16\sbasedon0\snext16\loch\sl276\slmult1\sb0\sa140 Text Body;}
{\s17\sbasedon16\snext17\loch\sl276\slmult1\sb0\sa140 List;}
{\s18\sbasedon0\snext18\rtlch\afs24\ai \ltrch\loch\sb120\sa120\noline\fs24\i Caption;}
{\s19\sbasedon0\snext19\loch\noline Index;}
}{\info{\creatim\yr0\mo0\dy0\hr0\min0}{\revtim\yr0\mo0\dy0\hr0\min0}{\printim\yr0\mo0\dy0\hr0\min0}}{\*\userprops{\propname }\proptype30{\staticval }}\deftab709
\hyphauto1\viewscale100
{\*\pgdsctbl
{\pgdsc0\pgdscuse451\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn1134\margtsxn1134\margbsxn1134\pgdscnxt0 Default Page Style;}
{\pgdsc1\pgdscuse451\pgndec\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn567\margtsxn567\margbsxn567\pgdscnxt1 HTML;}}
\formshade{\*\pgdscno1}\paperh16838\paperw11906\margl1134\margr567\margt567\margb567\sectd\sbknone\pgndec\sftnnar\saftnnrlc\sectunlocked1\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn567\margtsxn567\margbsxn567\ftnbj\ftnstart1\ftnrstcont\ftnnar\aenddoc\aftnrstcont\aftnstart1\aftnnrlc
{\*\ftnsep\chftnsep}\pgndec\pard\plain \s16\loch\sl276\slmult1\sb0\sa140\ql\ltrpar{\hich\af4\loch\fs40\f4\loch
First pasted paragraph }{\dbch\afs40\af4\dbch
\u26085\'3f\u26412\'3f\u35486\'3f}
\par \pard\plain \s16\loch\sl276\slmult1\sb0\sa140\sl276\slmult1\ql\sb0\sa140\ltrpar{\loch
Second\~one with soft\-hyphen}
\par })rtf",
    // Vietnamese, Hebrew, Arabic, Chinese and Japanese letters and a table, as LibreOffice wrote them.
    R"rtf({\rtf1\ansi\deff3\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\froman\fprq2\fcharset2 Symbol;}{\f2\fswiss\fprq2\fcharset0 Arial;}{\f3\froman\fprq2\fcharset0 Liberation Serif{\*\falt Times New Roman};}{\f4\fswiss\fprq2\fcharset0 Liberation Sans{\*\falt Arial};}{\f5\fnil\fprq2\fcharset0 DejaVu Sans;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;\red0\green255\blue0;\red255\green0\blue255;\red255\green0\blue0;\red255\green255\blue0;\red255\green255\blue255;\red0\green0\blue128;\red0\green128\blue128;\red0\green128\blue0;\red128\green0\blue128;\red128\green0\blue0;\red128\green128\blue0;\red128\green128\blue128;\red192\green192\blue192;}
{\stylesheet{\s0\snext0\rtlch\af5\afs24\alang1081 \ltrch\lang1033\langfe2052\hich\af3\loch\nowidctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang1033\dbch\af5\langfe2052 Normal;}
{\s15\sbasedon0\snext16\rtlch\af5\afs28 \ltrch\hich\af4\loch\sb240\sa120\keepn\f4\fs28\dbch\af5 Heading;}
{\s16\sbasedon0\snext16\loch\sl276\slmult1\sb0\sa140 Text Body;}
{\s17\sbasedon16\snext17\loch\sl276\slmult1\sb0\sa140 List;}
{\s18\sbasedon0\snext18\rtlch\afs24\ai \ltrch\loch\sb120\sa120\noline\fs24\i Caption;}
{\s19\sbasedon0\snext19\loch\noline Index;}
{\s20\sbasedon0\snext20\loch\nowidctlpar\noline Table Contents;}
{\s21\sbasedon20\snext21\rtlch\ab \ltrch\loch\qc\nowidctlpar\noline\b Table Heading;}
}{\info{\creatim\yr0\mo0\dy0\hr0\min0}{\revtim\yr0\mo0\dy0\hr0\min0}{\printim\yr0\mo0\dy0\hr0\min0}}{\*\userprops}\deftab709
\hyphauto1\viewscale100
{\*\pgdsctbl
{\pgdsc0\pgdscuse451\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn1134\margtsxn1134\margbsxn1134\pgdscnxt0 Default Page Style;}
{\pgdsc1\pgdscuse451\pgndec\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn567\margtsxn567\margbsxn567\pgdscnxt1 HTML;}}
\formshade{\*\pgdscno1}\paperh16838\paperw11906\margl1134\margr567\margt567\margb567\sectd\sbknone\pgndec\sftnnar\saftnnrlc\sectunlocked1\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn567\margtsxn567\margbsxn567\ftnbj\ftnstart1\ftnrstcont\ftnnar\aenddoc\aftnrstcont\aftnstart1\aftnnrlc
{\*\ftnsep\chftnsep}\pgndec\pard\plain \s16\loch\sl276\slmult1\sb0\sa140\ql\ltrpar{\loch
Nguy\u7877\'3fn Th\u7883\'3f }{\loch\b\loch
H\u432\'3f\u417\'3fng}{\loch
 \u7903\'3f ph\u7889\'3f Hu\u7871\'3f}
\par \pard\plain \s16\loch\sl276\slmult1\sb0\sa140\rtlpar{
\u1513\'3f\u1500\'3f\u1493\'3f\u1501\'3f \u1506\'3f\u1493\'3f\u1500\'3f\u1501\'3f \u1605\'3f\u1585\'3f\u1581\'3f\u1576\'3f\u1575\'3f}
\par \trowd\trql\ltrrow\trpaddft3\trpaddt0\trpaddfl3\trpaddl0\trpaddfb3\trpaddb0\trpaddfr3\trpaddr0\clbrdrt\brdrdb\brdrw5\brdrcf15\clpadfl3\clpadl28\clbrdrl\brdrdb\brdrw5\brdrcf15\clpadft3\clpadt28\clbrdrb\brdrdb\brdrw5\brdrcf15\clpadfb3\clpadb28\clbrdrr\brdrdb\brdrw5\brdrcf15\clpadfr3\clpadr28\clvertalc\cellx601\clbrdrt\brdrdb\brdrw5\brdrcf15\clpadfl3\clpadl28\clbrdrl\brdrdb\brdrw1\brdrcf15\clpadft3\clpadt28\clbrdrb\brdrdb\brdrw5\brdrcf15\clpadfb3\clpadb28\clbrdrr\brdrdb\brdrw5\brdrcf15\clpadfr3\clpadr28\clvertalc\cellx1472\pard\plain \s20\loch\nowidctlpar\noline\intbl\ql\nowidctlpar\noline\ltrpar{\dbch
\u20013\'3f\u25991\'3f}\cell\pard\plain \s20\loch\nowidctlpar\noline\intbl\ql\nowidctlpar\noline\ltrpar{\dbch
\u26085\'3f\u26412\'3f\u35486\'3f}\cell\row\pard\pard\plain \s16\loch\sl276\slmult1\sb0\sa140\sl276\slmult1\ql\sb0\sa140\ltrpar\loch

\par })rtf",
    // the same letters and table as AbiWord wrote them.
    R"rtf({\rtf1\ansi\ansicpg1252\deff0\uc1
{\fonttbl
{\f0\fnil\fcharset0\fprq0\fttruetype Liberation Serif;}
{\f1\fnil\fcharset0\fprq0\fttruetype Liberation Sans;}
{\f2\fnil\fcharset0\fprq0\fttruetype Courier New;}}
{\colortbl
\red0\green0\blue0;
\red255\green255\blue255;
\red255\green255\blue255;}
{\stylesheet
{\s6\fi-431\li720\sbasedon28\snext28 Contents 1;}
{\s7\fi-431\li1440\sbasedon28\snext28 Contents 2;}
{\s1\fi-431\li720 Arrowhead List;}
{\s27\fi-431\li720\sbasedon28 Lower Roman List;}
{\s29\tx431\sbasedon20\snext28 Numbered Heading 1;}
{\s30\tx431\sbasedon21\snext28 Numbered Heading 2;}
{\s12\fi-431\li720 Diamond List;}
{\s9\fi-431\li2880\sbasedon28\snext28 Contents 4;}
{\s8\fi-431\li2160\sbasedon28\snext28 Contents 3;}
{\s31\tx431\sbasedon22\snext28 Numbered Heading 3;}
{\s32\fi-431\li720 Numbered List;}
{\s15\sbasedon28 Endnote Text;}
{\*\cs14\fs20\super Endnote Reference;}
{\s4\fi-431\li720 Bullet List;}
{\s5\tx1584\sbasedon29\snext28 Chapter Heading;}
{\s35\fi-431\li720 Square List;}
{\s11\fi-431\li720 Dashed List;}
{\s22\sb440\sa60\f1\fs24\b\sbasedon28\snext28 Heading 3;}
{\s37\fi-431\li720 Tick List;}
{\s24\fi-431\li720 Heart List;}
{\s40\fi-431\li720\sbasedon32 Upper Roman List;}
{\s39\fi-431\li720\sbasedon32 Upper Case List;}
{\s16\fi-288\li288\fs20\sbasedon28 Footnote;}
{\s19\fi-431\li720 Hand List;}
{\s18\fs20\sbasedon28 Footnote Text;}
{\s20\sb440\sa60\f1\fs34\b\sbasedon28\snext28 Heading 1;}
{\s21\sb440\sa60\f1\fs28\b\sbasedon28\snext28 Heading 2;}
{\s10\qc\sb240\sa120\f1\fs32\b\sbasedon28\snext28 Contents Header;}
{\s23\sb440\sa60\f1\fs24\b\sbasedon28\snext28 Heading 4;}
{\s28\f0\fs24 Normal;}
{\s26\fi-431\li720\sbasedon32 Lower Case List;}
{\s2\li1440\ri1440\sa120\sbasedon28 Block Text;}
{\s33\f2\sbasedon28 Plain Text;}
{\s34\tx1584\sbasedon29\snext28 Section Heading;}
{\s25\fi-431\li720 Implies List;}
{\s3\fi-431\li720 Box List;}
{\s36\fi-431\li720 Star List;}
{\*\cs17\fs20\super Footnote Reference;}
{\s38\fi-431\li720 Triangle List;}
{\s13\fi-288\li288\sbasedon28 Endnote;}}
\kerning0\cf0\ftnbj\fet2\ftnstart1\ftnnar\aftnnar\ftnstart1\aftnstart1\aenddoc\revprop3{\*\rdf}{\info\uc1}\deftab720\viewkind1\paperw11905\paperh16837\margl1440\margr1440\widowctrl
\sectd\sbknone\colsx360\headery0\footery0\pgncont\ltrsect
\pard\plain\ltrpar\ql\s28\itap0{\s28\f0\fs24\lang1024{\*\listtag0}Nguy\uc0\u7877 n Th\uc0\u7883  }{\s28\f0\fs24\b\lang1024{\*\listtag0}H\uc0\u432 \uc0\u417 ng}{\s28\f0\fs24\lang1024{\*\listtag0} \uc0\u7903  ph\uc0\u7889  Hu\uc0\u7871 }{\s28\f0\fs24\lang1024{\*\listtag0}\par}
\pard\plain\ltrpar\ql\s28\itap0{\s28\f0\fs24\lang1024{\*\listtag0}\uc0\u1513 \uc0\u1500 \uc0\u1493 \uc0\u1501  \uc0\u1506 \uc0\u1493 \uc0\u1500 \uc0\u1501  \uc0\u1605 \uc0\u1585 \uc0\u1581 \uc0\u1576 \uc0\u1575 }{\*\abitableprops table-sdh:0x562dbd9b1ae0}\par{\*\abicellprops left-attach:0; right-attach:1; top-attach:0; bot-attach:1}{
\trowd \itap1\trgaph36\trql\trrh0\trleft0\trautofit1\trbrdrt\brdrs\brdrw10 \trbrdrl\brdrs\brdrw10 \trbrdrb\brdrs\brdrw10 \trbrdrr\brdrs\brdrw10 \clvertalt\cltxlrtb\clbrdrt\brdrs\brdrw10 \clbrdrl\brdrs\brdrw10 \clbrdrb\brdrs\brdrw10 \clbrdrr\brdrs\brdrw10 \cellx4530\clvertalt\cltxlrtb\clbrdrt\brdrs\brdrw10 \clbrdrl\brdrs\brdrw10 \clbrdrb\brdrs\brdrw10 \clbrdrr\brdrs\brdrw10 \cellx9025
\pard\plain\ltrpar\ql\intbl\itap1{\f0\fs24\lang1024{\*\listtag0}\uc0\u20013 \uc0\u25991 }\cell{\*\abiendcell}{\*\abicellprops left-attach:1; right-attach:2; top-attach:0; bot-attach:1}
\pard\plain\ltrpar\ql\intbl\itap1{\f0\fs24\lang1024{\*\listtag0}\uc0\u26085 \uc0\u26412 \uc0\u-30050 }\cell{\*\abiendcell}\row}{\*\abiendtable}\par
\pard\plain\ltrpar\ql\s28\itap0{\s28\f0\fs24\lang1024{\*\listtag0}\par}
\pard\plain\ltrpar\ql\s28\itap0
\sect\sectd\sbknone\colsx360\headery0\footery0\pgncont\ltrsect
\pard\plain\ltrpar\ql\s28\itap0{\s28\f0\fs24\lang1024{\*\listtag0}\par}})rtf",
    // the same letters and a list as pandoc wrote them.
    R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0 \fswiss Helvetica;}{\f1 \fmodern Courier;}}
{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}
\widowctrl\hyphauto

{\pard \ql \f0 \sa180 \li0 \fi0 Nguy\u7877?n Th\u7883? {\b H\u432?\u417?ng} \u7903? ph\u7889? Hu\u7871?\par}
{\pard \ql \f0 \sa180 \li0 \fi0 \u1513?\u1500?\u1493?\u1501? {\i \u1506?\u1493?\u1500?\u1501?} and \u1605?\u1585?\u1581?\u1576?\u1575? \u1576?\u1603?\u1605?, \u20013?\u25991? \u26085?\u26412?\u35486? text\par}
{\pard \ql \f0 \sa0 \li360 \fi-360 \bullet \tx360\tab one\par}
{\pard \ql \f0 \sa0 \li360 \fi-360 \bullet \tx360\tab two\sa180\par}
})rtf",
    // a picture in a line between words of 1 and 255 points.
    R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;}}\f0\fs22 Ein {\pict\pngblip\picw12\pich10\picwgoal180\pichgoal150 89504e470d0a1a0a0000000d494844520000000c0000000a08020000000f4e28ad000000db4944415478da0dca211500211040c10d81a1011a4d030c21360486f77e00349a066b08b1213034b91b3d22421092508426a8d085296ce1082e5c412412222952222da2911e99911d39118fdcf8a74cc8a44cc9b48c667a666676e6643c73f39f2aa1922aa5d22a5ae99559d99553f1caad7f52829294a2344595ae4c652b4771e5ea9f0661900665d0063ae88339d88333f0c11d7f5a84455a94455be8a22fe6622fcec21777fdc90846328ad10c35ba318d6d1cc38d6b7f7282939ce234479dee4c673bc771e7fa9f1ee1911ee5d11efae88ff9d88ff3f0c77d7c71a9a44d0b2d4c290000000049454e44ae426082} Bild {\fs2 klein} {\fs510 W}\par})rtf",
};
